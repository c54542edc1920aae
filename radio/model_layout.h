#pragma once

#include "radio/mode_table.h"

#include <QString>
#include <QStringList>
#include <optional>

// The row of each radio model: how the window is laid out for it, and the rules its
// replies and commands follow that no table of their own holds (the menu items, memory
// channels, meter scales and poll rules have theirs). A layout field without a value leaves
// its control as an earlier set-up or the window's design left it.
struct DimmerSliderLayout {
    std::optional<bool> shown;
    std::optional<int> minimum;
    std::optional<int> maximum;
};

enum class TunerList { Unchanged, FT710, FT891, FT991, FTdx10 };

struct ModelLayout {
    QString modelName;              // the radio's name in messages; empty when unsupported
    QString captionTag;             // appended to the window caption
    std::optional<QString> rigName;  // put into "Rig:" of the station information
    int operModeWidth = 515;
    bool c4fmButton = false;
    bool vhfUhfAirBands = false;  // 70 cm, 2 m and airband keys
    bool band60m = true;
    bool bandMW = true;
    bool ssbAuto = false;
    int micGainMaximum = 100;
    std::optional<int> rfGainMaximum;
    std::optional<bool> vddGauge;
    std::optional<bool> atasStatusLabel;
    bool txBpfAmAndData = true;     // the AM and DATA transmit band-pass choices
    bool hideAmDataLabels = false;  // once hidden, no later model shows them again
    std::optional<bool> micSettings;
    std::optional<bool> amcReleaseTime;
    bool scope = false;
    bool noScopeLabel = true;  // "RIG DOES NOT SUPPORT SPECTRUM DISPLAY"
    bool holdButton = false;
    bool roofingButtons = false;  // shown grey, with the roofing query "RF0;"
    TunerList tunerList = TunerList::Unchanged;
    // Display dimmer: TFT, CONT, BACK, LVL, LED sliders, and the "Bright LEDs" box.
    DimmerSliderLayout tft, contrast, backlight, lcdLevel, led;
    std::optional<bool> brightLeds;
    // Menu queries of the set-up, in order; the profile's queries stand between the two.
    QStringList queriesBeforeProfile;
    QStringList queriesAfterProfile;
    bool hasProfile = false;

    // The frequency field of FA, FB, IF, OI and the VFO commands: 8 digits on the FT-950
    // and FT DX-3000, 9 on every other radio (an unidentified one included).
    int frequencyDigits = 9;
    // The radio takes the date and time commands ("DT0", "DT1") the GPS clock sync sends.
    bool takesDateAndTime = false;
    // "ATT 6dB" on the radios whose first attenuator step is 6 dB, "ATT ON" on the others.
    QString attenuatorFirstStep = QStringLiteral("ATT ON");
    // Where the IS reply's IF shift (sign and four digits) starts in its data; 0: the radio's
    // reply is not read and the shift shows 0.
    int ifShiftAt = 0;
    // The IF-width lists the width boxes show (radio/mode_table.h).
    WidthLists widthLists = WidthLists::None;
    // Where the SH reply's two-digit width code starts in its data; 0: the SH reply changes
    // nothing.
    int shWidthCodeAt = 0;
    // FT-891: a narrow-SSB width code that is not a number ends the SH reply (the strict
    // conversion) before the width boxes are touched; in the other lists it selects nothing.
    bool strictNarrowSsbWidthCode = false;
    // A narrow-band or AM mode reply shows the roofing buttons and asks "RF0;".
    bool roofingOnModeReply = false;
    // After a band change: split off. The FT-891, FT-DX10 and FT-710 take "ST0;", every
    // other radio (an unidentified one too) "FT2;".
    QString splitOffAfterBand = QStringLiteral("FT2;");
};

// The row of a model number; every number that is not one of the seven radios gets the
// unsupported row with "  [unsupported ID: <number>]".
ModelLayout modelLayout(int radioModelId);

// The tuner choice lists.
QStringList tunerListItems(TunerList list);
