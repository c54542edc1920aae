// The radio's memory records ("MR", "MT") into the rows of the memory grid.
#include "app/form1.h"
#include "app/globals.h"
#include "cat/traffic_log.h"
#include "memory/memory_channels.h"
#include "radio/reply_fields.h"

#include <QLabel>
#include <QTableWidget>

namespace {

// The row a reply's channel code names, nullopt when it names none. Codes starting with
// "P" are scan-pair channels and never numbers.
template <class ParseInt>
std::optional<int> replyRow(const QString& code, ParseInt parseInt) {
    if (code.startsWith(QLatin1Char('P'))) {
        const int row = memory::pmsChannelRow(code);
        return row ? std::optional<int>(row) : std::nullopt;
    }
    const int row = parseInt(code);
    return row == InvalidIntField ? std::nullopt : std::optional<int>(row);
}

}  // namespace

bool TForm1::ModelHasMemoryTags() { return memory::memoryModel(RadioModelId).hasMemoryTags; }

void TForm1::HandleMemoryChannelReply(const QString& data) {
    if (data.startsWith(QLatin1String("000"))) return;
    ParseMemoryChannelReply(data);
}

void TForm1::ParseMemoryChannelReply(const QString& data) {
    const QString code = data.left(3);
    const std::optional<int> row = replyRow(code, [this](const QString& t) { return ParseIntField(t); });
    if (!row || !isMemoryChannelRow(*row)) return;
    const std::optional<memory::MemoryRecord> record =
        memory::parseMemoryRecord(data, memory::memoryModel(RadioModelId).layout);
    if (!record) {
        // A cut reply would blank a good row, or put ";" into a cell the next write sends.
        WriteTrafficLogLine(LogSys, LogWarning, QStringLiteral("Memory reply cut short, ignored: ") + data);
        return;
    }
    if (code.startsWith(QLatin1Char('P'))) setMemoryCell(*row, 0, code);
    for (int i = 0; i < record->cells.size(); ++i) setMemoryCell(*row, i + 1, record->cells[i]);
    if (record->cells.size() > 8) MemTagLabel->setText(record->cells[8]);
}

void TForm1::HandleMtReply_FT710(const QString& data) {
    const QString code = data.left(3);
    const std::optional<int> row = replyRow(code, [this](const QString& t) { return ParseIntField(t); });
    // A number outside the grid still has its tag shown; a code that is neither a number
    // nor a scan pair names nothing.
    if (!row) return;
    const std::optional<QString> tag = memory::parseMemoryTagReply(data);
    if (!tag) {
        WriteTrafficLogLine(LogSys, LogWarning, QStringLiteral("Memory tag reply cut short, ignored: ") + data);
        return;
    }
    MemTagLabel->setText(QString());
    if (isMemoryChannelRow(*row)) {
        // As in the record replies: the radio's name of a scan-pair channel replaces whatever
        // a file of another model left in column 0.
        if (code.startsWith(QLatin1Char('P'))) setMemoryCell(*row, 0, code);
        setMemoryCell(*row, 9, *tag);
    }
    // As for the tag query, a "5xx" channel shows no tag.
    if (!data.startsWith(QLatin1Char('5'))) MemTagLabel->setText(*tag);
}
