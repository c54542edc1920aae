#include "panel/tuning_steps.h"

#include <iterator>

namespace panel {

namespace {

constexpr TuningProfile kProfiles[] = {
    {310, "ED001;", "EU001;", 32, "CO01%02d;", 1, "SH0%02d;"},     // FT-950
    {462, "ED001;", "EU001;", 40, "CO01%02d;", 1, "SH0%02d;"},     // FT DX-3000
    {570, "ED001;", "EU001;", 320, "CO01%04d;", 10, "SH0%02d;"},   // FT-991
    {650, "ED001;", "EU001;", 320, "CO01%04d;", 10, "SH01%02d;"},  // FT-891
    {670, "ED001;", "EU001;", 320, "CO01%04d;", 10, "SH0%02d;"},   // FT-991A
    {761, "ED001;", "EU001;", 320, "CO01%04d;", 10, "SH00%02d;"},  // FT-DX10
    // The FT-710 steps its dial with its own up/down commands.
    {800, "DN;", "UP;", 320, "CO01%04d;", 10, "SH00%02d;"},  // FT-710
    {0, "ED001;", "EU001;", 320, "CO01%04d;", 10, nullptr},  // unidentified or unsupported
};

}  // namespace

const TuningProfile& tuningProfile(int model) {
    for (const TuningProfile& p : kProfiles)
        if (p.model == model) return p;
    return *std::prev(std::end(kProfiles));
}

int stepNotchPosition(int position, int direction) {
    if (direction == HoldDown && position > NotchLowest) return position - 1;
    if (direction == HoldUp && position < NotchHighest) return position + 1;
    return position;
}

int stepContourPosition(int position, int direction, int model) {
    if (direction == HoldDown && position > ContourLowest) return position - 1;
    if (direction == HoldUp && position < tuningProfile(model).contourHighest) return position + 1;
    return position;
}

QString notchCommand(int position) { return QString::asprintf("BP01%03d;", position); }

QString contourCommand(int position, int model) {
    const TuningProfile& p = tuningProfile(model);
    return QString::asprintf(p.contourFormat, position * p.contourFactor);
}

std::optional<QString> filterWidthCommand(int index, int firstCode, int model) {
    const TuningProfile& p = tuningProfile(model);
    if (!p.widthFormat || index < 0) return std::nullopt;
    return QString::asprintf(p.widthFormat, firstCode + index);
}

QString steppedMegahertzText(qint64 hertz, qint64 step, bool up) {
    const qint64 target = up ? hertz + step : hertz - step;
    return QString::number(double(target) / 1000000.0, 'f', 6);
}

const std::array<WheelSlider, WheelSliderCount>& wheelSliderOrder(bool up) {
    using S = WheelSlider;
    static constexpr std::array<S, WheelSliderCount> down{S::Volume,       S::RfGain,     S::RfPower,    S::Processor,
                                                          S::MicGain,      S::Squelch,    S::MonitorLevel, S::KeyerPitch,
                                                          S::KeyerSpeed,   S::IfShift};
    static constexpr std::array<S, WheelSliderCount> upOrder{S::Volume,     S::RfGain,     S::RfPower,    S::Squelch,
                                                             S::MicGain,    S::Processor,  S::MonitorLevel, S::KeyerPitch,
                                                             S::KeyerSpeed, S::IfShift};
    return up ? upOrder : down;
}

QString wheelSliderCommand(WheelSlider slider, int position) {
    const char* format = nullptr;
    switch (slider) {
    case WheelSlider::Volume: format = "AG0%03d;"; break;
    case WheelSlider::RfGain: format = "RG0%03d;"; break;
    case WheelSlider::RfPower: format = "PC%03d;"; break;
    case WheelSlider::Processor: format = "PL%03d;"; break;
    case WheelSlider::MicGain: format = "MG%03d;"; break;
    // Unlike the squelch slider's own drag, no query follows.
    case WheelSlider::Squelch: format = "SQ0%03d;"; break;
    case WheelSlider::MonitorLevel: format = "ML1%03d;"; break;
    case WheelSlider::KeyerPitch: format = "KP%02d;"; break;
    case WheelSlider::KeyerSpeed: format = "KS%03d;"; break;
    case WheelSlider::IfShift: return {};
    }
    return QString::asprintf(format, position);
}

int wheelSliderPosition(WheelSlider slider, int editValue) {
    return slider == WheelSlider::KeyerPitch ? (editValue - 300) / 10 : editValue;
}

}  // namespace panel
