#include "panel/display_commands.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// The two-digit fields of a DA text, in the order a model writes them.
enum class DimmerField { None, Zero, Tft, Contrast, Backlight, LcdLevel, Led, LedMode };

struct DimmerLayout {
    int radioModelId;
    std::array<DimmerField, 4> fields;
};

// The reply handler reads the same layouts, so a "DA;" answer restores what these send.
constexpr DimmerField Z = DimmerField::Zero;
const DimmerLayout kDimmerLayouts[] = {
    {310, {DimmerField::Tft, Z}},  // FT-950: TFT, then two fixed zeros
    {462, {DimmerField::Led, DimmerField::Backlight, DimmerField::Contrast}},
    {570, {Z, DimmerField::LedMode, DimmerField::Tft}},  // LED mode 1 normal, 2 bright
    {670, {Z, DimmerField::LedMode, DimmerField::Tft}},
    {650, {DimmerField::Contrast, DimmerField::Backlight, DimmerField::LcdLevel, DimmerField::Led}},
    {761, {Z, DimmerField::Contrast, DimmerField::Tft, DimmerField::Led}},
    {800, {Z, DimmerField::Contrast, DimmerField::Tft, DimmerField::Led}},
};

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

int fieldValue(DimmerField f, const DimmerValues& v) {
    switch (f) {
    case DimmerField::Tft: return v.tft;
    case DimmerField::Contrast: return v.contrast;
    case DimmerField::Backlight: return v.backlight;
    case DimmerField::LcdLevel: return v.lcdLevel;
    case DimmerField::Led: return v.led;
    case DimmerField::LedMode: return v.brightLeds ? 2 : 1;
    case DimmerField::Zero:
    case DimmerField::None: break;
    }
    return 0;
}

QString hexDigit(int v) { return QString::number(v, 16).toUpper(); }

QString ss(const char* function, const QString& value) {
    return QStringLiteral("SS0") + QLatin1String(function) + value + QLatin1Char(';');
}

bool inList(int index, const QStringList& list) { return index >= 0 && index < list.size(); }

}  // namespace

QString dimmerCommand(int radioModelId, const DimmerValues& v) {
    for (const DimmerLayout& l : kDimmerLayouts) {
        if (l.radioModelId != radioModelId) continue;
        QString text = QStringLiteral("DA");
        for (DimmerField f : l.fields)
            if (f != DimmerField::None) text += twoDigits(fieldValue(f, v));
        return text + QLatin1Char(';');
    }
    return QStringLiteral("DA;");
}

bool isDimmerCommand(QStringView text) {
    if (text == u"DA;") return true;
    if (!text.startsWith(u"DA") || !text.endsWith(u';')) return false;
    const QStringView fields = text.sliced(2, text.size() - 3);
    auto matches = [&](const DimmerLayout& l) {
        qsizetype at = 0;
        for (DimmerField f : l.fields) {
            if (f == DimmerField::None) continue;
            if (at + 2 > fields.size()) return false;
            const char16_t tens = fields[at].unicode(), ones = fields[at + 1].unicode();
            at += 2;
            // ASCII digits only: QChar::isDigit() would take other scripts' digits too.
            if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9') return false;
            const int v = (tens - u'0') * 10 + (ones - u'0');
            if ((f == DimmerField::Zero && v != 0) || (f == DimmerField::LedMode && v != 1 && v != 2)) return false;
        }
        return at == fields.size();
    };
    return std::any_of(std::begin(kDimmerLayouts), std::end(kDimmerLayouts), matches);
}

QStringList scopeSpeedItems() { return {"SLOW 1", "SLOW 2", "FAST  1", "FAST  2", "FAST  3", "STOP"}; }
QStringList scopePeakItems() { return {"Level 1", "Level 2", "Level 3", "Level 4", "Level 5"}; }
QStringList scopeSpanItems() {
    return {"  1 KHz", "  2 KHz", "  5 KHz", " 10 KHz", " 20 KHz", " 50 KHz", "100 KHz", "200 KHz", "500 KHz",
            "    1 MHz"};
}
QStringList scopeModeItems() { return {"3DSS", "W/F Center", "W/F Cursor", "W/F Fix"}; }
QStringList scopeThreeDssItems() { return {"Center", "Cursor", "Fix"}; }
QStringList scopeWaterfallItems() { return {"L", "N", "S"}; }
QStringList scopeAttenuatorItems() { return {"ATT =  0 dB", "ATT = 10 dB", "ATT = 20 dB"}; }
QStringList scopeOscTimeItems() { return {"  1 mSec", "  3 mSec", " 10 mSec", " 30 mSec", "100 mSec", "300 mSec"}; }

QString scopeSpeedCommand(int index) {
    return inList(index, scopeSpeedItems()) ? ss("0", QString::number(index) + QStringLiteral("0000")) : QString();
}

QString scopePeakCommand(int index) {
    return inList(index, scopePeakItems()) ? ss("1", QString::number(index) + QStringLiteral("0000")) : QString();
}

QString scopeSpanCommand(int index) {
    return inList(index, scopeSpanItems()) ? ss("5", hexDigit(index) + QStringLiteral("0000")) : QString();
}

QString scopeColorCommand(int position) {
    return position >= 0 && position <= 11 ? ss("3", hexDigit(position) + QStringLiteral("0000")) : QString();
}

QString scopeLevelCommand(int position) {
    if (position < 1 || position > 121) return {};
    // In tenths of a dB, so the text never depends on the locale's decimal point.
    const int tenths = (position - kScopeLevelZero) * 5;
    const int magnitude = tenths < 0 ? -tenths : tenths;
    return ss("4", (tenths < 0 ? QStringLiteral("-") : QStringLiteral("+")) + twoDigits(magnitude / 10) +
                       QLatin1Char('.') + QString::number(magnitude % 10));
}

QString scopeMarkerCommand(bool on) { return ss("2", on ? QStringLiteral("10000") : QStringLiteral("00000")); }

QString scopeHoldCommand(bool on) { return ss("8", on ? QStringLiteral("10000") : QStringLiteral("00000")); }

QString scopeModeCommand(int mode, int threeDss, int waterfall) {
    int v = 0;
    if (mode == 0) {
        if (!inList(threeDss, scopeThreeDssItems())) return {};
        v = threeDss;
    } else if (mode >= 1 && mode <= 3) {
        if (!inList(waterfall, scopeWaterfallItems())) return {};
        v = waterfall + 3 * mode;  // center 3..5, cursor 6..8, fix 9..B
    } else {
        return {};
    }
    return ss("6", hexDigit(v) + QStringLiteral("0000"));
}

QString scopeAfFftOscCommand(int afFftAttenuator, int oscLevel, int oscTime) {
    if (!inList(afFftAttenuator, scopeAttenuatorItems()) || !inList(oscLevel, scopeAttenuatorItems()) ||
        !inList(oscTime, scopeOscTimeItems()))
        return {};
    return ss("7", QString::number(afFftAttenuator) + QString::number(oscLevel) + QString::number(oscTime) +
                       QStringLiteral("00"));
}
