#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <stdexcept>

namespace memory {

// The memory grid: header row 0 and one row per channel, 117 channels.
inline constexpr int MemoryGridRows = 118;
inline constexpr int MemoryGridColumns = 10;

// Column titles of row 0, which is also the first line of every memory file.
const QStringList& memoryGridHeaders();
// Pixel widths of the ten columns; columns a wider file adds get the default width.
inline constexpr std::array<int, MemoryGridColumns> MemoryColumnWidths = {75, 150, 75, 45, 45, 50, 50, 60, 75, 150};
inline constexpr int MemoryDefaultColumnWidth = 67;

// The 18 channels of the programmable memory scan pairs, P1L..P9U, in channel order.
const QStringList& pmsChannelCodes();

// How a model numbers its memory channels in CAT.
enum class ChannelNumbering {
    Unknown,          // no identified radio, or one we have no table for: every code "UNK"
    Numbered,         // "001".."127": rows past 99 keep their numbers
    NumberedWithPms   // "001".."099", then the scan pairs by name from row 100
};

struct MemoryModel {
    int modelId;
    ChannelNumbering numbering;
    const char* defaultFileName;  // in the per-user data folder
};

// The model's entry; any id without one (0, unsupported radios) gets the "unknown" entry.
const MemoryModel& memoryModel(int modelId);

// The radio's three-character code of grid row n, "UNK" where the model has none.
// Safe from any thread: it reads only constant tables.
QString memoryChannelCode(int modelId, int n);
QString defaultMemoryFileName(int modelId);
// The ten cells of a channel nobody has stored anything in.
QStringList blankMemoryRow(const QString& channelCode);

// A memory file or its folder could not be opened, created or written.
class MemoryFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace memory
