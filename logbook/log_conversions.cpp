#include "logbook/log_conversions.h"

#include "logbook/contact_row.h"
#include "logbook/log_table.h"
#include "radio/reply_fields.h"

#include <array>

namespace logbook {

namespace {

constexpr std::array<const char*, 15> kModeNames = {
    "UNK", "LSB", "USB", "CW USB", "FM", "AM", "RTTY LSB", "CW LSB", "DATA LSB", "RTTY USB", "DATA FM",
    "DATA FM NAR", "DATA USB", "AM NAR", "C4FM"};

}  // namespace

QString ModeCodeToName(int modeCode) {
    // The mode handling keeps the code within the table; anything else is no known mode.
    if (modeCode < 0 || modeCode >= int(kModeNames.size())) modeCode = 0;
    return QString::fromLatin1(kModeNames[size_t(modeCode)]);
}

QString ModeNameToLogMode(const QString& name) {
    static const std::pair<const char*, const char*> kLogModes[] = {
        {"RTTY LSB", "RTTY"}, {"RTTY USB", "RTTY"}, {"AM NAR", "AM"},  {"DATA FM NAR", "FM"}, {"LSB", "SSB"},
        {"USB", "SSB"},       {"CW USB", "CW"},     {"CW LSB", "CW"},  {"DATA USB", ""},      {"DATA LSB", ""},
        {"FM NAR", "FM"},     {"xxx", ""},
    };
    for (const auto& [radio, log] : kLogModes)
        if (name == QLatin1String(radio)) return QString::fromLatin1(log);
    return name;
}

QString FreqTextToMHz(const QString& hertzDigits) {
    const auto mhz = parseInteger(QStringView(hertzDigits).left(3));
    const auto hertz = parseInteger(QStringView(hertzDigits).mid(3, 6));
    if (!mhz || !hertz) return QStringLiteral("ERROR");
    return QString::asprintf("%d.%06d", *mhz, *hertz);
}

QString FreqTextToBand(const QString& hertzDigits) {
    const auto mhz = parseInteger(QStringView(hertzDigits).left(3));
    if (!mhz) return QStringLiteral("ERROR");
    const int m = *mhz;
    struct Band {
        int from, to;
        const char* name;
    };
    static constexpr Band kBands[] = {{1, 1, "160M"},    {3, 3, "80M"},    {5, 5, "60M"},   {7, 7, "40M"},
                                      {10, 10, "30M"},   {14, 14, "20M"},  {18, 18, "17M"}, {21, 21, "15M"},
                                      {24, 24, "12M"},   {28, 29, "10M"},  {50, 53, "6M"},  {144, 147, "2M"},
                                      {420, 450, "70CM"}};
    for (const Band& b : kBands)
        if (m >= b.from && m <= b.to) return QString::fromLatin1(b.name);
    return QStringLiteral("UNK");
}

std::vector<int> duplicateRows(const LogTable& table, const QString& call, const QString& band, const QString& date,
                               const QString& mode) {
    std::vector<int> rows;
    for (int r = 1; r < table.rowCount(); ++r) {
        if (table.cellView(ColDxCall, r) == call && table.cellView(ColDate, r) == date &&
            table.cellView(ColBand, r) == band && table.cellView(ColMode, r) == mode)
            rows.push_back(r);
    }
    return rows;
}

}  // namespace logbook
