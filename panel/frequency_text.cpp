#include "panel/frequency_text.h"

#include "radio/model_layout.h"

#include <charconv>
#include <cmath>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct Reading {
    double value = 0.0;
    const char* end = nullptr;  // one past the last character of the number; null: none read
};

// The number at the start of [begin, end) after blanks. std::from_chars never looks at the
// locale; the sign is taken here so that "+3.5" reads and "+-3" does not, and only a digit
// or a point may start the number, so "inf" and "nan" read as no number at all.
Reading readNumber(const char* begin, const char* end) {
    const char* p = begin;
    while (p != end && isBlank(*p)) ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end || !(isDigit(*p) || *p == '.')) return {};
    double value = 0.0;
    const auto [next, ec] = std::from_chars(p, end, value, std::chars_format::general);
    if (ec == std::errc::invalid_argument) return {};
    // Out of range: the text was a number, but its value is not kept.
    if (ec == std::errc::result_out_of_range) value = 0.0;
    return {negative ? -value : value, next};
}

}  // namespace

double TextToDouble(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return readNumber(bytes.constData(), bytes.constData() + bytes.size()).value;
}

std::optional<double> readWholeNumber(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    const char* end = bytes.constData() + bytes.size();
    const Reading r = readNumber(bytes.constData(), end);
    if (!r.end || !std::isfinite(r.value)) return std::nullopt;
    for (const char* p = r.end; p != end; ++p)
        if (!isBlank(*p)) return std::nullopt;
    return r.value;
}

int largestFieldHertz(int radioModelId) { return modelLayout(radioModelId).frequencyDigits == 8 ? 99'999'999 : 999'999'999; }

std::optional<int> megahertzToHertz(double megahertz, int largestHertz) {
    const double hertz = megahertz * 1000000.001;
    // Written so that NaN fails too; truncation gives at least 1 and at most largestHertz.
    if (!(hertz >= 1.0 && hertz < double(largestHertz) + 1.0)) return std::nullopt;
    return static_cast<int>(hertz);
}

QString vfoAFrequencyCommand(int hertz, int radioModelId) {
    return QStringLiteral("FA%1;").arg(hertz, modelLayout(radioModelId).frequencyDigits, 10, QLatin1Char('0'));
}

namespace {

// Whose frequency field it is, as the warning names it.
QString fieldOwner(int radioModelId) {
    if (radioModelId == 0) return QStringLiteral("an unidentified radio");
    const QString name = modelLayout(radioModelId).modelName;
    if (name.isEmpty()) return QStringLiteral("the unsupported radio ID %1").arg(radioModelId);
    return QStringLiteral("the ") + name;
}

}  // namespace

UserFrequency userFrequencyCommand(const QString& megahertzText, int radioModelId) {
    const std::optional<double> mhz = readWholeNumber(megahertzText);
    if (!mhz) return {std::nullopt, QStringLiteral("Frequency not sent: \"%1\" is not a number").arg(megahertzText)};
    const int largest = largestFieldHertz(radioModelId);
    const std::optional<int> hertz = megahertzToHertz(*mhz, largest);
    if (!hertz)
        return {std::nullopt, QStringLiteral("Frequency not sent: %1 MHz does not fit the frequency field of %2 (0.000001 to %3 MHz)")
                                  .arg(megahertzText.trimmed(), fieldOwner(radioModelId),
                                       QString::number(largest / 1e6, 'f', 6))};
    return {vfoAFrequencyCommand(*hertz, radioModelId), QString()};
}
