#pragma once

// Reading WSJT-X's datagrams as the link needs them: the message type, the text searched for
// a decode term, and the values of a logged contact's ADIF record. No widgets here.

#include "logbook/contact_row.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace wsjtx {

inline constexpr int DecodeMessage = 2;
inline constexpr int LoggedAdifMessage = 12;

// The two low bytes of the 32-bit message type (bytes 10 and 11, high byte first), or
// nothing for a datagram too short to hold them. The magic number and the schema are not
// checked, nor the high half of the type.
std::optional<int> messageType(const QByteArray& datagram);

// The datagram as text, one character per byte, NULs kept: every text searched for is ASCII,
// so positions in the text are byte positions.
QString datagramText(const QByteArray& datagram);

// The decode search: the text from the first occurrence of the term (upper-cased) to the end
// of the datagram text, or a null text when there is none. An empty term never matches.
QString findDecodeTerm(const QString& datagramText, const QString& term);

// The record of a logged-ADIF datagram: from the first "<call:" (lower case only) to the end,
// read as UTF-8 when it is valid UTF-8 and as Latin-1 otherwise, with every control
// character a blank; a null text when there is no "<call:". Never null otherwise.
QString recordText(const QByteArray& datagram);

// How a value is cut after its tag is found.
enum class CutRule {
    // Up to two characters before the next "<" (the blank before it is dropped).
    BeforeNextTag,
    // Up to the next blank followed by "<".
    BeforeBlankTag,
};

// The value of one field: search is looked for in `searchIn` (the record itself or a copy of
// the same length), the value is cut from `record`. Null when the search text is not found;
// empty when the value's end is missing or before its start.
QString cutValue(const QString& record, const QString& searchIn, QLatin1String search, CutRule rule);

// The record's ASCII letters in lower case; every other character unchanged, so positions
// hold.
QString asciiLower(const QString& text);

// The log-book row of the record's values; a column it finds no tag for is null.
logbook::ContactRow intakeCells(const QString& record);

// What a received contact is plotted with; empty where a tag is missing.
struct PlotValues {
    QString myGrid, call, grid, band;
};
PlotValues plotValues(const QString& record);

}  // namespace wsjtx
