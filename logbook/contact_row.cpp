#include "logbook/contact_row.h"

#include "logbook/log_conversions.h"
#include "panel/frequency_text.h"
#include "radio/reply_fields.h"

namespace logbook {

std::optional<AutoLogRow> autoLogRow(const AutoLogEntry& entry, const QDateTime& now) {
    const QString mhz = FreqTextToMHz(entry.vfoAFrequency);
    if (TextToDouble(mhz) == 0) return std::nullopt;

    AutoLogRow row;
    // An empty text is no report; any other text that is no whole number gives an empty cell.
    // The number that stands for "invalid" in the radio's fields reads as invalid here too.
    auto wholeNumber = [&](const QString& text, const char* format) {
        if (text.isEmpty()) return QString();
        const std::optional<int> v = parseInteger(text);
        if (!v) row.notWholeNumbers << text;
        return v && *v != InvalidIntField ? QString::asprintf(format, *v) : QString();
    };
    const QDateTime utc = now.toUTC();
    const QString date = utc.toString(QStringLiteral("yyyyMMdd"));
    const QString time = utc.toString(QStringLiteral("HHmmss"));
    const QString name = ModeCodeToName(entry.modeCode);
    const QString mode = ModeNameToLogMode(name);

    ContactRow& cells = row.cells;
    cells[ColDate] = date;
    cells[ColTime] = time;
    cells[ColDxCall] = entry.call.toUpper();
    cells[ColDxGrid] = entry.grid.toUpper();
    cells[ColMode] = mode;
    // "LSB" or "USB": the log's mode says only "SSB".
    cells[ColSubMode] = mode == QLatin1String("SSB") ? name : QString();
    cells[ColBand] = FreqTextToBand(entry.vfoAFrequency);
    cells[ColFrequency] = mhz;
    cells[ColSent] = wholeNumber(entry.sent, "%d");
    cells[ColRcvd] = wholeNumber(entry.rcvd, "%d");
    cells[ColMyCall] = entry.myCall;
    cells[ColMyGrid] = entry.myGrid;
    cells[ColTxPwr] = wholeNumber(entry.powerCaption, "%dW");
    cells[ColComments] = entry.comment;
    cells[ColDxPark] = entry.dxPark;
    cells[ColDateEnd] = date;
    cells[ColTimeEnd] = time;
    return row;
}

}  // namespace logbook
