#pragma once

#include <QString>
#include <QStringList>

// The texts of the radio's display settings: the dimmer (DA) and the spectrum scope (SS).

// The dimmer controls as they stand.
struct DimmerValues {
    int tft = 0, contrast = 0, backlight = 0, lcdLevel = 0, led = 0;
    bool brightLeds = false;
};

// The model's complete DA set text; "DA;" (the dimmer query) for a model without one.
QString dimmerCommand(int radioModelId, const DimmerValues& v);
// Whether `text` is exactly one text that dimmerCommand() builds for some model (each field
// two decimal digits, its fixed fields as that model has them), or the query "DA;".
bool isDimmerCommand(QStringView text);

// The scope's lists, in the radio's value order.
QStringList scopeSpeedItems();
QStringList scopePeakItems();
QStringList scopeSpanItems();
QStringList scopeModeItems();
QStringList scopeThreeDssItems();
QStringList scopeWaterfallItems();
QStringList scopeAttenuatorItems();  // AF-FFT and oscilloscope level
QStringList scopeOscTimeItems();

// Level slider positions 1..121 stand for -30.0 .. +30.0 dB in 0.5 dB steps, 61 for 0.
inline constexpr int kScopeLevelZero = 61;

// Each is empty for an index outside its list, so nothing is sent for it.
QString scopeSpeedCommand(int index);
QString scopePeakCommand(int index);
QString scopeSpanCommand(int index);
QString scopeColorCommand(int position);  // 0..11, one hexadecimal digit
QString scopeLevelCommand(int position);
QString scopeMarkerCommand(bool on);
QString scopeHoldCommand(bool on);
// Display mode (0 3DSS, 1..3 waterfall center, cursor, fix) with the sub-setting of the
// 3DSS or the waterfall, whichever the mode uses.
QString scopeModeCommand(int mode, int threeDss, int waterfall);
QString scopeAfFftOscCommand(int afFftAttenuator, int oscLevel, int oscTime);
