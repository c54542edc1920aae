#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// What the step and hold keys, the width boxes and the mouse wheel send, and the arithmetic
// behind them. No widgets: the handlers read their controls, ask here, then send.
namespace panel {

// Per-model texts of the step keys, the contour's range and form, and the width command.
// 0 and unsupported numbers share the last row.
struct TuningProfile {
    int model;
    const char* stepDown;  // one VFO step down
    const char* stepUp;
    // The contour position a hold stops at, and how it goes out: the older radios take the
    // position itself in two digits, the others ten times the position in four.
    int contourHighest;
    const char* contourFormat;
    int contourFactor;
    // The width command's format, or nullptr when the model gets none.
    const char* widthFormat;
};

const TuningProfile& tuningProfile(int model);

// Hold directions of the press-and-hold keys.
enum HoldDirection { HoldIdle = 0, HoldDown = 1, HoldUp = 2 };

inline constexpr int NotchLowest = 1;
inline constexpr int NotchHighest = 320;
inline constexpr int ContourLowest = 1;

// One tick of a hold: the position one step in `direction`, kept inside the range. A
// position already beyond the top (a reply may report one) is never raised, only lowered.
int stepNotchPosition(int position, int direction);
int stepContourPosition(int position, int direction, int model);

QString notchCommand(int position);
QString contourCommand(int position, int model);

// The width command for the entry `index` of a list whose first entry is the width code
// `firstCode`; nothing for a model without one, and nothing when no entry is chosen
// (index < 0): a guessed code would set a wrong width.
std::optional<QString> filterWidthCommand(int index, int firstCode, int model);

// The wheel tunes on every sixth notch counted over the VFO A display.
inline constexpr int WheelNotchesPerStep = 6;
// Wheel rotation that makes one notch.
inline constexpr int WheelUnitsPerNotch = 120;

// The frequency one step from `hertz`, as megahertz text with six decimals ("14.073000"),
// computed in 64 bits so no step typed into the box can wrap the sum.
QString steppedMegahertzText(qint64 hertz, qint64 step, bool up);

// The level sliders every wheel notch visits: the focused one sends its position, the
// others go back to the value their edit shows.
enum class WheelSlider { Volume, RfGain, RfPower, Processor, MicGain, Squelch, MonitorLevel, KeyerPitch, KeyerSpeed, IfShift };
inline constexpr int WheelSliderCount = 10;
// The order of the visits: a notch up takes the squelch before the processor.
const std::array<WheelSlider, WheelSliderCount>& wheelSliderOrder(bool up);
// The level command a focused slider sends (the IF shift has its own routine: empty).
QString wheelSliderCommand(WheelSlider slider, int position);
// Where an unfocused slider goes for the value its edit shows: the value itself, but the
// keyer pitch, shown in hertz, is 300 Hz at position 0 and 10 Hz a step (truncated).
int wheelSliderPosition(WheelSlider slider, int editValue);

}  // namespace panel
