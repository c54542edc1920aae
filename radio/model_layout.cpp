#include "radio/model_layout.h"

namespace {

DimmerSliderLayout shownMax(int max) { return {true, std::nullopt, max}; }
DimmerSliderLayout hiddenMax(int max) { return {false, std::nullopt, max}; }
DimmerSliderLayout shownRange(int min, int max) { return {true, min, max}; }
const DimmerSliderLayout kShown{true, std::nullopt, std::nullopt};
const DimmerSliderLayout kHidden{false, std::nullopt, std::nullopt};

ModelLayout ft950() {
    ModelLayout m;
    m.modelName = "FT-950";
    m.captionTag = "  [FT-950]";
    m.rigName = "FT-950";
    m.band60m = false;
    m.bandMW = false;
    m.micGainMaximum = 255;
    m.vddGauge = true;
    m.atasStatusLabel = false;
    m.txBpfAmAndData = false;
    m.micSettings = false;
    m.amcReleaseTime = false;
    m.tft = shownMax(15);
    m.contrast = hiddenMax(15);
    m.backlight = kHidden;
    m.lcdLevel = kHidden;
    m.led = hiddenMax(15);
    m.brightLeds = false;
    m.queriesBeforeProfile = {"EX110;"};
    m.frequencyDigits = 8;
    m.ifShiftAt = 2;
    m.widthLists = WidthLists::FT950;
    m.shWidthCodeAt = 2;
    return m;
}

ModelLayout ftdx3000() {
    ModelLayout m;
    m.modelName = "FT DX-3000";
    m.captionTag = "  [FT DX-3000]";
    m.rfGainMaximum = 255;
    m.vddGauge = true;
    m.atasStatusLabel = false;
    m.txBpfAmAndData = false;
    m.hideAmDataLabels = true;
    m.micSettings = true;
    m.amcReleaseTime = false;
    m.tft = kHidden;
    m.contrast = shownRange(0, 15);
    m.backlight = shownRange(0, 15);
    m.lcdLevel = kHidden;
    m.led = shownRange(0, 15);
    m.brightLeds = false;
    m.queriesBeforeProfile = {"EX104;"};
    m.hasProfile = true;
    m.frequencyDigits = 8;
    // Its IS reply is not read; its SH reply changes nothing (its lists follow the mode).
    m.widthLists = WidthLists::FTdx3000;
    m.roofingOnModeReply = true;
    return m;
}

// The FT-991 and FT-991A share their layout; their menu numbers differ.
ModelLayout ft991Family(const char* name, const char* tag, const char* rig, QStringList before) {
    ModelLayout m;
    m.modelName = name;
    m.captionTag = tag;
    m.rigName = rig;
    m.operModeWidth = 575;
    m.c4fmButton = true;
    m.vhfUhfAirBands = true;
    m.rfGainMaximum = 255;
    m.vddGauge = true;
    m.atasStatusLabel = false;
    m.txBpfAmAndData = false;
    m.micSettings = true;
    m.amcReleaseTime = false;
    m.tunerList = TunerList::FT991;
    m.tft = shownMax(15);
    m.contrast = hiddenMax(15);
    m.backlight = kHidden;
    m.lcdLevel = kHidden;
    m.led = hiddenMax(15);
    m.brightLeds = true;
    m.queriesBeforeProfile = std::move(before);
    m.hasProfile = true;
    m.takesDateAndTime = true;
    m.ifShiftAt = 2;
    m.widthLists = WidthLists::FTx91;
    m.shWidthCodeAt = 2;
    return m;
}

ModelLayout ft891() {
    ModelLayout m;
    m.modelName = "FT-891";
    m.captionTag = "  [FT-891]";
    m.rigName = "FT-891";
    m.ssbAuto = true;
    m.rfGainMaximum = 30;
    m.vddGauge = false;
    m.atasStatusLabel = false;
    m.txBpfAmAndData = false;
    m.micSettings = true;
    m.amcReleaseTime = false;
    m.tunerList = TunerList::FT891;
    m.tft = hiddenMax(15);
    m.contrast = shownMax(15);
    m.backlight = kShown;
    m.lcdLevel = kShown;
    m.led = shownMax(15);
    m.brightLeds = false;
    m.queriesBeforeProfile = {"EX1615;", "EX1109;"};
    m.queriesAfterProfile = {"EX1615;", "EX0512;", "EX0811;"};
    m.hasProfile = true;
    // It answers IS in the form the IF-shift command writes: one character before the sign.
    m.ifShiftAt = 2;
    m.widthLists = WidthLists::FTx91;
    m.shWidthCodeAt = 3;
    m.strictNarrowSsbWidthCode = true;
    m.splitOffAfterBand = QStringLiteral("ST0;");
    return m;
}

// The FT-DX10 and FT-710 share the newer radios' layout: scope, AMC release time, a
// dimmer that runs to 20.
ModelLayout newerRadio(const char* name, const char* tag, const char* rig) {
    ModelLayout m;
    m.modelName = name;
    m.captionTag = tag;
    m.rigName = rig;
    m.rfGainMaximum = 255;
    m.vddGauge = true;
    m.atasStatusLabel = false;
    m.micSettings = true;
    m.amcReleaseTime = true;
    m.scope = true;
    m.noScopeLabel = false;
    m.tft = shownMax(20);
    m.contrast = shownRange(0, 20);
    m.backlight = kHidden;
    m.lcdLevel = kHidden;
    m.led = shownMax(20);
    m.brightLeds = false;
    m.hasProfile = true;
    m.takesDateAndTime = true;
    m.attenuatorFirstStep = QStringLiteral("ATT 6dB");
    m.ifShiftAt = 3;
    // The mode reply loads the list; the SH reply's width code is the list index.
    m.widthLists = WidthLists::FTdx10;
    m.shWidthCodeAt = 3;
    m.splitOffAfterBand = QStringLiteral("ST0;");
    return m;
}

ModelLayout ft991() {
    ModelLayout m = ft991Family("FT-991", "  [FT-991]", "FT-991", {"FT;", "EX143;", "EX073;", "EX143;", "EX112;"});
    m.band60m = false;  // the FT-991 has no 60 m key; the FT-991A has
    return m;
}

ModelLayout ft991a() {
    return ft991Family("FT-991A", "  [FT-991a]", "FT-991a", {"FT;", "EX141;", "EX073;", "EX141;", "EX110;"});
}

ModelLayout ftdx10() {
    ModelLayout m = newerRadio("FT-DX10", "  [FT-DX10]", "FT-dx10");
    m.holdButton = true;
    m.roofingButtons = true;
    m.tunerList = TunerList::FTdx10;
    m.queriesBeforeProfile = {"EX030105;", "EX010112;", "EX010212;", "EX010414;"};
    m.queriesAfterProfile = {"RF0;"};
    m.roofingOnModeReply = true;
    return m;
}

ModelLayout ft710() {
    ModelLayout m = newerRadio("FT-710", "  [FT-710]", "FT-710");
    m.tunerList = TunerList::FT710;
    m.queriesBeforeProfile = {"EX010113;", "EX010213;", "EX010413;"};
    return m;
}

}  // namespace

ModelLayout modelLayout(int radioModelId) {
    // Built once: reply handlers read the row for every reply.
    static const std::pair<int, ModelLayout> rows[] = {
        {310, ft950()}, {462, ftdx3000()}, {570, ft991()}, {650, ft891()},
        {670, ft991a()}, {761, ftdx10()}, {800, ft710()},
    };
    for (const auto& [id, row] : rows)
        if (id == radioModelId) return row;
    ModelLayout m;
    m.captionTag = QStringLiteral("  [unsupported ID: %1]").arg(radioModelId);
    return m;
}

QStringList tunerListItems(TunerList list) {
    switch (list) {
    case TunerList::FT710: return {"0 - Internal", "1 - Int(Fast)", "2 - External", "3 - ATAS"};
    case TunerList::FT891: return {"0 - OFF", "1 - External", "2 - ATAS", "3 - LAMP"};
    case TunerList::FT991: return {"0 - OFF", "1 - Internal", "2 - External", "3 - ATAS", "4 - LAMP"};
    case TunerList::FTdx10: return {"0 - Internal", "1 - External", "2 - ATAS"};
    case TunerList::Unchanged: return {};
    }
    return {};
}
