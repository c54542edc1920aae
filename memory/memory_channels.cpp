#include "memory/memory_channels.h"

namespace memory {

namespace {

// The FT-950 has its numbered channels but no default file of its own: it shares the
// file of unidentified radios.
constexpr MemoryModel kUnknownModel = {0, ChannelNumbering::Unknown, "DEFAULT_UNKNOWN.csv"};
constexpr MemoryModel kModels[] = {
    {310, ChannelNumbering::Numbered, "DEFAULT_UNKNOWN.csv"},         // FT-950
    {462, ChannelNumbering::Numbered, "DEFAULT_FTDX3000.csv"},        // FT DX-3000
    {570, ChannelNumbering::Numbered, "DEFAULT_FT991.csv"},           // FT-991
    {650, ChannelNumbering::NumberedWithPms, "DEFAULT_FT891.csv"},    // FT-891
    {670, ChannelNumbering::Numbered, "DEFAULT_FT991A.csv"},          // FT-991A
    {761, ChannelNumbering::NumberedWithPms, "DEFAULT_FTDX10.csv"},   // FT-DX10
    {800, ChannelNumbering::NumberedWithPms, "DEFAULT_FT710.csv"},    // FT-710
};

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

}  // namespace memory
