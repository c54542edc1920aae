#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// How the window is laid out for each radio model. A field without a value leaves its
// control as an earlier set-up or the window's design left it.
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
};

// The layout of a model number; every number that is not one of the seven radios gets the
// unsupported layout with "  [unsupported ID: <number>]".
ModelLayout modelLayout(int radioModelId);

// The tuner choice lists.
QStringList tunerListItems(TunerList list);
