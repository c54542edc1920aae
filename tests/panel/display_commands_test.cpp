// The dimmer and scope texts, without a window.
#include "panel/display_commands.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(DisplayCommands, DimmerTextPerModel) {
    struct Case {
        int id;
        DimmerValues v;
        const char* expected;
    };
    const Case cases[] = {
        {650, {.contrast = 5, .backlight = 10, .lcdLevel = 3, .led = 7}, "DA05100307;"},
        {670, {.tft = 9, .brightLeds = true}, "DA000209;"},
        {670, {.tft = 9, .brightLeds = false}, "DA000109;"},
        {570, {.tft = 15, .brightLeds = true}, "DA000215;"},
        {761, {.tft = 15, .contrast = 1, .led = 0}, "DA00011500;"},
        {800, {.tft = 20, .contrast = 0, .lcdLevel = 9, .led = 20}, "DA00002020;"},  // no LCD level field
        {310, {.tft = 12, .contrast = 4, .led = 3}, "DA1200;"},
        {462, {.contrast = 3, .backlight = 8, .led = 15}, "DA150803;"},
        {0, {.tft = 5}, "DA;"},
        {999, {.tft = 5}, "DA;"},
    };
    for (const Case& c : cases) EXPECT_EQ(dimmerCommand(c.id, c.v), c.expected) << c.id;
}

// A stored dimmer text goes to the radio only in a form the dimmer itself writes: every
// model's, at any slider position, and the query; nothing else, however close.
TEST(DisplayCommands, OnlyTheDimmersOwnTextsAreDimmerCommands) {
    const DimmerValues positions[] = {
        {},
        {.tft = 20, .contrast = 20, .backlight = 15, .lcdLevel = 15, .led = 20, .brightLeds = true},
        {.tft = 9, .contrast = 1, .backlight = 10, .lcdLevel = 3, .led = 7},
    };
    for (const int id : {0, 310, 462, 570, 650, 670, 761, 800})
        for (const DimmerValues& v : positions) {
            const QString text = dimmerCommand(id, v);
            EXPECT_TRUE(isDimmerCommand(text)) << id << " " << text.toStdString();
        }
    const char16_t fullWidthDigits[] = u"DA\uFF11\uFF12\uFF10\uFF10;";
    const QString refused[] = {
        "DA00;TX1;PC100;",                // a second and third command behind the first
        "DA1200;TX1;",                    // a whole dimmer text and more
        "DA1200;DA1200;",                 // two, each the dimmer's own
        QString("DA1200;") + QChar(0x01),  // a control byte after it
        QChar(0x1B) + QString("DA1200;"),  // and before it
        "DA12\r00;",
        "DA;TX1;",
        "DA12;",           // no model writes one field
        "DA120;",          // half a field
        "DA1201;",         // the FT-950's fixed zeros are zeros
        "DA0000000;",      // seven digits
        "DA0000000000;",  // five fields
        "DA1200",          // no end
        "da1200;",
        " DA1200;",
        "DA12 0;",
        "DA+1200;",
        QString::fromUtf16(fullWidthDigits),
        "PC100;",
        "TX1;",
        ";",
    };
    for (const QString& text : refused) EXPECT_FALSE(isDimmerCommand(text)) << text.toStdString();
}

TEST(DisplayCommands, ScopeLevelInHalfDecibelsWhateverTheLocale) {
    // A locale with a decimal comma must not reach the radio.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::pair<int, const char*> cases[] = {
        {1, "SS04-30.0;"}, {2, "SS04-29.5;"}, {60, "SS04-00.5;"}, {61, "SS04+00.0;"},
        {62, "SS04+00.5;"}, {121, "SS04+30.0;"}, {0, ""}, {122, ""},
    };
    for (const auto& [position, expected] : cases) EXPECT_EQ(scopeLevelCommand(position), expected) << position;
    QLocale::setDefault(QLocale::c());
}

TEST(DisplayCommands, ScopeSettings) {
    EXPECT_EQ(scopeSpanCommand(9), "SS0590000;");  // "1 MHz"
    EXPECT_EQ(scopeSpanCommand(0), "SS0500000;");
    EXPECT_EQ(scopeColorCommand(11), "SS03B0000;");
    EXPECT_EQ(scopeColorCommand(10), "SS03A0000;");
    EXPECT_EQ(scopeSpeedCommand(5), "SS0050000;");
    EXPECT_EQ(scopePeakCommand(4), "SS0140000;");
    EXPECT_EQ(scopeMarkerCommand(false), "SS0200000;");
    EXPECT_EQ(scopeMarkerCommand(true), "SS0210000;");
    EXPECT_EQ(scopeHoldCommand(false), "SS0800000;");
    EXPECT_EQ(scopeHoldCommand(true), "SS0810000;");
    EXPECT_EQ(scopeAfFftOscCommand(1, 0, 4), "SS0710400;");  // OSC time 100 ms, AF-FFT 10 dB
    EXPECT_EQ(scopeAfFftOscCommand(2, 2, 5), "SS0722500;");
    // Outside the lists: nothing to send.
    for (const QString& none : {scopeSpanCommand(10), scopeSpanCommand(-1), scopeColorCommand(12),
                                scopeSpeedCommand(6), scopePeakCommand(5), scopeAfFftOscCommand(3, 0, 0),
                                scopeAfFftOscCommand(0, 0, 6), scopeAfFftOscCommand(0, -1, 0)})
        EXPECT_EQ(none, "");
    EXPECT_EQ(scopeSpanItems().size(), 10);
    EXPECT_EQ(scopeOscTimeItems()[4], "100 mSec");
}

TEST(DisplayCommands, ScopeModeKeepsItsLengthForEveryMode) {
    struct Case {
        int mode, threeDss, waterfall;
        const char* expected;
    };
    const Case cases[] = {
        {0, 2, 1, "SS0620000;"},  // 3DSS, Fix: the waterfall setting is not used
        {0, 0, 2, "SS0600000;"},
        {1, 0, 1, "SS0640000;"},  // W/F Center, N
        {2, 1, 2, "SS0680000;"},  // W/F Cursor, S
        {3, 0, 0, "SS0690000;"},  // W/F Fix, L
        {3, 0, 2, "SS06B0000;"},  // W/F Fix, S: hexadecimal, one digit
        {4, 0, 0, ""},
        {-1, 0, 0, ""},
        {1, 0, -1, ""},
        {0, 3, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scopeModeCommand(c.mode, c.threeDss, c.waterfall), c.expected)
            << c.mode << " " << c.threeDss << " " << c.waterfall;
}

}  // namespace
