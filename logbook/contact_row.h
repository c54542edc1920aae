#pragma once

// The log book's row: its 17 columns in the order of the grid and of "vexo.log", with their
// titles, and the row that Auto Log makes of the entry. The log file, Auto Log, the WSJT-X
// intake, the duplicate test, the cell clicks and the ADIF export all name a column here.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace logbook {

enum ContactColumn : int {
    ColDate,
    ColTime,
    ColDxCall,
    ColDxGrid,
    ColMode,
    ColSubMode,
    ColBand,
    ColFrequency,
    ColSent,
    ColRcvd,
    ColMyCall,
    ColMyGrid,
    ColTxPwr,
    ColComments,
    ColDxPark,
    ColDateEnd,
    ColTimeEnd,
};

// A log book of any other column count is of an older layout: its columns carry other
// titles, so no contact is written into it by column number.
inline constexpr int kContactColumnCount = ColTimeEnd + 1;

// The title row (row 0) of a new log book, in column order.
inline constexpr std::array<const char*, kContactColumnCount> kContactColumnTitles = {
    "Date",   "Time",    "DX Call", "DX Grid",  "Mode",    "S-Mode",   "Band",    "Frequency", "Sent",
    "Rcvd",   "My Call", "My Grid", "TX Pwr",   "Comments", "DX Park", "Date end", "Time end"};

// One contact's cells, column 0 first.
using ContactRow = std::array<QString, kContactColumnCount>;

// What Auto Log reads: the entry's fields as typed, the radio's state and the station's
// own settings.
struct AutoLogEntry {
    QString vfoAFrequency;  // nine digits of hertz; empty before the radio has reported it
    int modeCode = 0;       // the radio's mode code 0..14
    QString powerCaption;   // the RF power caption, three digits ("050"); empty before the radio has reported it
    QString call, grid, sent, rcvd, comment, dxPark;
    QString myCall, myGrid;
};

struct AutoLogRow {
    ContactRow cells;
    // The report and power texts that are not empty and no whole number, in the order read
    // (sent, received, power): each gives an empty cell, and the traffic log names it.
    QStringList notWholeNumbers;
};

// The contact as Auto Log writes it, stamped with `now` taken as UTC (both the start and the
// end of the contact); nothing when the frequency is no number or 0, which is the case before
// the radio has reported one.
std::optional<AutoLogRow> autoLogRow(const AutoLogEntry& entry, const QDateTime& now);

}  // namespace logbook
