#pragma once

// The log book's row: its 17 columns in the order of the grid and of "vexo.log", with their
// titles. The log file, Auto Log, the WSJT-X intake, the duplicate test, the cell clicks and
// the ADIF export all name a column here.

#include <QString>
#include <array>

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

}  // namespace logbook
