#include "memory/memory_channels.h"

namespace memory {

namespace {

// The FT-950 has its numbered channels but no default file of its own: it shares the
// file of unidentified radios.
// A radio we have no table for is asked like the tagged models, and "ID;" stands in for
// the group command it may not have.
constexpr MemoryModel kUnknownModel = {.modelId = 0,
                                      .numbering = ChannelNumbering::Unknown,
                                      .defaultFileName = "DEFAULT_UNKNOWN.csv",
                                      .layout = MemoryRecordLayout::NineDigitsTagged,
                                      .hasMemoryTags = true,
                                      .groupOffCommand = "ID;",
                                      .groupOnCommand = "ID;",
                                      .rfGainAfterTransfer = ""};
constexpr MemoryModel kModels[] = {
    {.modelId = 310,  // FT-950
     .numbering = ChannelNumbering::Numbered,
     .defaultFileName = "DEFAULT_UNKNOWN.csv",
     .layout = MemoryRecordLayout::EightDigits,
     .hasMemoryTags = false,
     .groupOffCommand = "EX0290;",
     .groupOnCommand = "EX0291;",
     .rfGainAfterTransfer = "RG0255;"},
    {.modelId = 462,  // FT DX-3000
     .numbering = ChannelNumbering::Numbered,
     .defaultFileName = "DEFAULT_FTDX3000.csv",
     .layout = MemoryRecordLayout::EightDigits,
     .hasMemoryTags = false,
     .groupOffCommand = "EX0410;",
     .groupOnCommand = "EX0411;",
     .rfGainAfterTransfer = "RG0255;"},
    {.modelId = 570,  // FT-991
     .numbering = ChannelNumbering::Numbered,
     .defaultFileName = "DEFAULT_FT991.csv",
     .layout = MemoryRecordLayout::NineDigitsTagged,
     .hasMemoryTags = true,
     .groupOffCommand = "EX0340;",
     .groupOnCommand = "EX0341;",
     .rfGainAfterTransfer = "RG0255;"},
    {.modelId = 650,  // FT-891: its RF gain runs to 30
     .numbering = ChannelNumbering::NumberedWithPms,
     .defaultFileName = "DEFAULT_FT891.csv",
     .layout = MemoryRecordLayout::NineDigitsTagged,
     .hasMemoryTags = true,
     .groupOffCommand = "EX05090;",
     .groupOnCommand = "EX05091;",
     .rfGainAfterTransfer = "RG0030;"},
    {.modelId = 670,  // FT-991A
     .numbering = ChannelNumbering::Numbered,
     .defaultFileName = "DEFAULT_FT991A.csv",
     .layout = MemoryRecordLayout::NineDigitsTagged,
     .hasMemoryTags = true,
     .groupOffCommand = "EX0340;",
     .groupOnCommand = "EX0341;",
     .rfGainAfterTransfer = "RG0255;"},
    {.modelId = 761,  // FT-DX10
     .numbering = ChannelNumbering::NumberedWithPms,
     .defaultFileName = "DEFAULT_FTDX10.csv",
     .layout = MemoryRecordLayout::NineDigitsTagged,
     .hasMemoryTags = true,
     .groupOffCommand = "EX0301120;",
     .groupOnCommand = "EX0301121;",
     .rfGainAfterTransfer = "RG0255;"},
    // The FT-710's "MR" stops after the repeater shift; its tag comes only in "MT".
    {.modelId = 800,
     .numbering = ChannelNumbering::NumberedWithPms,
     .defaultFileName = "DEFAULT_FT710.csv",
     .layout = MemoryRecordLayout::NineDigitsUntagged,
     .hasMemoryTags = true,
     .groupOffCommand = "EX0301140;",
     .groupOnCommand = "EX0301141;",
     .rfGainAfterTransfer = "RG0255;"},
};

constexpr int kTagLength = 12;

// The numbered models get codes up to 127 although the grid asks only for rows 1..117.
constexpr int kHighestNumberedChannel = 127;
constexpr int kLastNumberedBeforePms = 99;

QString threeDigits(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

}  // namespace

const QStringList& memoryGridHeaders() {
    static const QStringList headers = {"CH", "VFO A", "CLAR", "RX EN", "TX EN", "Mode", "MEM", "CTCSS", "OFFSET", "TAG"};
    return headers;
}

const QStringList& pmsChannelCodes() {
    static const QStringList codes =
        QStringLiteral("P1L,P1U,P2L,P2U,P3L,P3U,P4L,P4U,P5L,P5U,P6L,P6U,P7L,P7U,P8L,P8U,P9L,P9U").split(QLatin1Char(','));
    return codes;
}

const MemoryModel& memoryModel(int modelId) {
    for (const MemoryModel& m : kModels)
        if (m.modelId == modelId) return m;
    return kUnknownModel;
}

QString memoryChannelCode(int modelId, int n) {
    const QString unknown = QStringLiteral("UNK");
    switch (memoryModel(modelId).numbering) {
    case ChannelNumbering::Numbered:
        return n >= 1 && n <= kHighestNumberedChannel ? threeDigits(n) : unknown;
    case ChannelNumbering::NumberedWithPms: {
        if (n >= 1 && n <= kLastNumberedBeforePms) return threeDigits(n);
        // Past P9U (or below channel 1) the radio has no channel: "UNK" rather than an
        // index past the end of the list.
        const int pms = n - (kLastNumberedBeforePms + 1);
        return pms >= 0 && pms < pmsChannelCodes().size() ? pmsChannelCodes()[pms] : unknown;
    }
    case ChannelNumbering::Unknown:
        break;
    }
    return unknown;
}

QString defaultMemoryFileName(int modelId) { return QString::fromLatin1(memoryModel(modelId).defaultFileName); }

QStringList blankMemoryRow(const QString& channelCode) {
    // "000000000" marks an empty channel; the tag is always 12 characters, blank-filled.
    return {channelCode, QStringLiteral("000000000"), QStringLiteral("+0000"), QStringLiteral("0"),
            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
            QStringLiteral("0"), QString(12, QLatin1Char(' '))};
}

int pmsChannelRow(const QString& code) {
    for (int i = 0; i < pmsChannelCodes().size(); ++i)
        if (code.compare(pmsChannelCodes()[i], Qt::CaseInsensitive) == 0) return kLastNumberedBeforePms + 1 + i;
    return 0;
}

namespace {

// The data up to the reply's ";": nothing after it is ever a field.
QString recordBody(const QString& data) {
    const qsizetype end = data.indexOf(QLatin1Char(';'));
    return end < 0 ? data : data.left(end);
}

QString paddedTag(const QString& body, int position) {
    return body.mid(position - 1, kTagLength).leftJustified(kTagLength, QLatin1Char(' '));
}

}  // namespace

int memoryRecordMinimumLength(MemoryRecordLayout layout) {
    return layout == MemoryRecordLayout::EightDigits ? 24 : 25;
}

std::optional<MemoryRecord> parseMemoryRecord(const QString& data, MemoryRecordLayout layout) {
    const QString body = recordBody(data);
    if (body.size() < memoryRecordMinimumLength(layout)) return std::nullopt;
    // 1-based positions; the 8-digit layout has every field one place earlier and no tag.
    const bool eight = layout == MemoryRecordLayout::EightDigits;
    const int shift = eight ? 0 : 1;
    auto at = [&](int position, int length = 1) { return body.mid(position - 1 + shift, length); };
    MemoryRecord r;
    r.cells << (eight ? QStringLiteral("0") + body.mid(3, 8) : body.mid(3, 9));
    r.cells << at(12, 5) << at(17) << at(18) << at(19) << at(20) << at(21) << at(24);
    if (layout == MemoryRecordLayout::NineDigitsTagged) r.cells << paddedTag(body, 27);
    return r;
}

std::optional<QString> parseMemoryTagReply(const QString& data) {
    const QString body = recordBody(data);
    if (body.size() < 4) return std::nullopt;
    return paddedTag(body, 5);
}

const QStringList& memoryModeItems() {
    static const QStringList items = {"1 - LSB",      "2 - USB",      "3 - CW",       "4 - FM",     "5 - AM",
                                      "6 - RTTY-LSB", "7 - CW-R",     "8 - DATA-LSB", "9 - RTTY-USB", "A - DATA-FM",
                                      "B - FM-N",     "C - DATA-USB", "D - AM-N",     "E - C4FM"};
    return items;
}

const QStringList& toneModeItems() {
    static const QStringList items = {"0 - CTCSS \"OFF\"", "1 - CTCSS ENC/DEC", "2 - CTCSS ENC", "3 - DCS ENC/DEC",
                                      "4 - DCS ENC"};
    return items;
}

const QStringList& repeaterShiftItems() {
    static const QStringList items = {"0 - Simplex", "1 - Plus Shift", "2 - Minus Shift"};
    return items;
}

const QStringList& ctcssToneItems() {
    static const QStringList items = [] {
        // Tenths of a hertz, so the texts need no floating-point formatting.
        constexpr int tenths[] = {670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000,
                                  1035, 1072, 1109, 1148, 1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567,
                                  1598, 1622, 1655, 1679, 1713, 1738, 1773, 1799, 1835, 1862, 1899, 1928, 1966,
                                  1995, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541};
        QStringList list;
        for (int t : tenths)
            list << (QString::number(t / 10) + QLatin1Char('.') + QString::number(t % 10)).leftJustified(7) +
                        QStringLiteral("Hz");
        return list;
    }();
    return items;
}

QString ctcssToneCommand(int toneMode, int toneIndex) {
    // Only the CTCSS modes use a tone; the radio has no command for a DCS code.
    if ((toneMode != 1 && toneMode != 2) || toneIndex < 0) return QString();
    return QStringLiteral("CN00%1;").arg(toneIndex, 3, 10, QLatin1Char('0'));
}

}  // namespace memory
