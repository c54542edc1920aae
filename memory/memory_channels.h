#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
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

// How the radio's memory record ("MR", and "MT" where it carries the tag) is laid out.
enum class MemoryRecordLayout {
    EightDigits,       // 8-digit frequency, no tag
    NineDigitsTagged,  // 9-digit frequency, the tag after the repeater shift
    NineDigitsUntagged // 9-digit frequency; the tag comes alone in "MT"
};

struct MemoryModel {
    int modelId;
    ChannelNumbering numbering;
    const char* defaultFileName;  // in the per-user data folder
    MemoryRecordLayout layout;
    bool hasMemoryTags;           // a fetch asks "MT" for every channel, the status labels
                                  // for the channel shown
    const char* groupOffCommand;  // the menu item that switches memory groups off and on
    const char* groupOnCommand;
    // Sent when a transfer ends: a fixed RF gain per model, not what the radio had before.
    // Empty: nothing is sent.
    const char* rfGainAfterTransfer;
};

// The model's entry; any id without one (0, unsupported radios) gets the "unknown" entry.
const MemoryModel& memoryModel(int modelId);

// The radio's three-character code of grid row n, "UNK" where the model has none.
// Safe from any thread: it reads only constant tables.
QString memoryChannelCode(int modelId, int n);
QString defaultMemoryFileName(int modelId);
// The ten cells of a channel nobody has stored anything in.
QStringList blankMemoryRow(const QString& channelCode);

// The row a channel code names: "P1L".."P9U" (any case) rows 100..117, 0 for any other
// text starting with "P"; numbered codes are read by the caller (they may warn).
int pmsChannelRow(const QString& code);

// One memory record cut out of a reply's data (the reply without its prefix).
struct MemoryRecord {
    QStringList cells;  // grid columns 1..8, and 9 when the layout carries the tag
};
// Minimum length of the data before ";" so that every field up to the repeater shift is there.
int memoryRecordMinimumLength(MemoryRecordLayout layout);
// The record's fields; nullopt when the data ends before the repeater shift (a cut or
// garbled reply). A tag cut short is filled up with blanks; ";" never becomes part of a field.
std::optional<MemoryRecord> parseMemoryRecord(const QString& data, MemoryRecordLayout layout);
// The tag of the separate tag reply (code, one character, 12 tag characters); nullopt when
// the data ends before the tag's place.
std::optional<QString> parseMemoryTagReply(const QString& data);

// The editor's item lists, index by index as the grid cells count them.
const QStringList& memoryModeItems();    // index = mode digit - 1
const QStringList& toneModeItems();      // index = tone mode
const QStringList& repeaterShiftItems(); // index = shift
const QStringList& ctcssToneItems();     // index = the tone number the radio takes
// The tone command for a tone mode and tone index; empty when the mode uses no CTCSS tone.
QString ctcssToneCommand(int toneMode, int toneIndex);

// A memory file or its folder could not be opened, created or written.
class MemoryFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace memory
