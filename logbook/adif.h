#pragma once

// The text of an ADIF export (the ADI form): header, one record per contact, the proposed
// file name. Values in, bytes out; no widgets, no clock, no locale.
//
// The file's 8-bit code page is ASCII: ADIF's String type takes only the characters 32 to
// 126, so anything else would make a strict reader refuse the record.
//
// Readers that check types refuse a record over one bad value, so a value that does not
// fit its field's type (a band "UNK", a mode "DATA FM", a grid "FN2O", a hand-edited date)
// is left out of the record and counted, as is every character written as "?"; the caller
// reports both counts once per export.
//
// The fields, bands, modes and submodes are those of ADIF 3.1.5, and the header says so.

#include "logbook/contact_row.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace logbook {

// The station values that every record of one export carries.
struct AdifStation {
    QString operatorCall;  // "Operator Call:"
    QString state;         // "State:"
    QString rig;           // "Rig:"
    QString antenna;       // "Antenna:"
    QString county;        // "County:"
    bool potaActive = false;  // "Activating POTA"
    QString parkNumber;       // "Park Number:"
};

// The ADIF version whose fields and enumerations the export writes (ADIF_VER).
inline constexpr char kAdifVersion[] = "3.1.5";

// A text in the file's code page: characters 32 to 126 stay, a control character becomes a
// blank, any other character (one per code point) becomes "?". `questionMarks`, when
// given, is raised by the number of characters that became "?".
QByteArray ToAdifText(const QString& text, int* questionMarks = nullptr);

// "<TAG:length>value " with the value's byte length, or an empty text for an empty value:
// an empty field is left out, never written with length 0.
QByteArray FormatAdifField(const QByteArray& tag, const QByteArray& value);

// The six header lines, without line ends: the free text, ADIF_VER, PROGRAMID,
// PROGRAMVERSION, CREATED_TIMESTAMP ("YYYYMMDD HHMMSS" of createdUtc, which is taken as
// UTC) and "<EOH>". Without ADIF_VER a reader may take the file for ADIF 1, which has no
// SUBMODE or MY_GRIDSQUARE.
QList<QByteArray> WriteAdifHeader(const QString& productVersion, const QDateTime& createdUtc);

struct AdifRecord {
    QByteArray line;  // the record, ending " <EOR>" (or just "<EOR>" with no field), no line end
    int leftOut = 0;  // values that did not fit their field's type
    int questionMarks = 0;  // characters outside ASCII written as "?"
};

// One record from a log-book row's cells (column 0 first, named by ContactColumn) and the
// station values. A log of an older layout has fewer columns; a column it lacks reads as empty.
AdifRecord BuildAdifRecord(const QStringList& cells, const AdifStation& station);

struct AdifText {
    QByteArray bytes;  // the whole file: header and records, every line ending CR LF
    int records = 0;
    int leftOut = 0;   // summed over the records
    int questionMarks = 0;  // summed over the records
};

// The whole file from the contact rows (the log book's rows below the titles, the empty
// entry row included or not). A row whose Date cell is empty is not exported.
AdifText BuildAdifText(const QList<QStringList>& rows, const AdifStation& station,
                       const QString& productVersion, const QDateTime& createdUtc);

// The traffic-log warning of an export that left values out or wrote characters as "?";
// empty when it did neither.
QString AdifExportWarning(const AdifText& text);

// The name the save dialog proposes: call "@" park "-" YYYYMMDD ".adi" while activating a
// park, call " - " YYYYMMDD ".adi" otherwise. Characters that a file name may not hold on
// Windows or Linux ("/" of K1ABC/P among them) become "_".
QString ProposedAdifFileName(const QString& stationCall, const AdifStation& station,
                             const QDate& utcDate);

// Field types as the export checks them; exposed for the tests.
bool IsAdifDate(QByteArrayView value);        // YYYYMMDD, a real day of 1930 or later
bool IsAdifTime(QByteArrayView value);        // HHMMSS or HHMM
bool IsAdifNumber(QByteArrayView value);      // optional "-", digits, at most one point
bool IsAdifGridSquare(QByteArrayView value);  // 2, 4, 6 or 8 characters, field letters A-R
// The band's ADIF spelling ("20m", "70cm") for any case of it, or empty for no band.
QByteArray AdifBand(QByteArrayView value);

}  // namespace logbook
