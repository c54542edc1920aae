#include "links/ext_whitelist.h"

#include <gtest/gtest.h>

TEST(ExtWhitelist, AdmitsTheRelayCommandsAndMenuPrefixesOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"FA;", true},       {"fa;", true},       {"Md2;", true},         {"?;", true},
        {"?", false},        {"EX0321;", true},   {"EX030109;", true},    {"EX03210;", true},
        {"ex0321;", false},  {"EX0301;", false},  {"EX03010;", false},    {"PC;", false},
        {"RM1;", false},     {"", false},         {"F", false},           {"KS;", true},
        {"AI1;", true},      {"TX1;", true},
    };
    for (const auto& [text, allowed] : cases) EXPECT_EQ(IsExtCatCommandAllowed(text), allowed) << text;
}

// Every two-letter entry passes in any case, with and without a parameter; the command one
// letter beside it does not.
TEST(ExtWhitelist, EveryTwoLetterEntryInAnyCaseAndNotItsNeighbour) {
    const struct {
        const char* entry;
        const char* neighbour;
    } entries[] = {
        {"AB", "AC"}, {"FA", "FS"}, {"FB", "FR"}, {"MD", "MG"}, {"SH", "SQ"}, {"NA", "NB"},
        {"TX", "TS"}, {"ST", "SS"}, {"AI", "AG"}, {"ID", "IS"}, {"IF", "IT"}, {"FT", "FW"},
        {"BS", "BC"}, {"PS", "PC"}, {"VS", "VX"}, {"KS", "KP"},
    };
    for (const auto& e : entries) {
        const QString upper = QString::fromLatin1(e.entry);
        const QString lower = upper.toLower();
        const QString mixed = upper.left(1) + lower.mid(1);
        for (const QString& text : {upper + ";", lower + ";", mixed + "0;", lower.left(1) + upper.mid(1) + "12;"})
            EXPECT_TRUE(IsExtCatCommandAllowed(text)) << text.toStdString();
        const QString neighbour = QString::fromLatin1(e.neighbour);
        for (const QString& text : {neighbour + ";", neighbour.toLower() + "1;"})
            EXPECT_FALSE(IsExtCatCommandAllowed(text)) << text.toStdString();
    }
}

// The one-character entry and the menu prefixes compare exactly; nothing but one command of
// printable ASCII passes at all.
TEST(ExtWhitelist, QuestionMarkMenuPrefixesAndBytesOutsidePrintableAscii) {
    const std::pair<QString, bool> cases[] = {
        {"?;", true},
        {"?PC100;", false},  // would set the power
        {"??;", false},
        {"?", false},
        {"EX032;", true},
        {"EX0321;", true},
        {"Ex0321;", false},
        {"eX0321;", false},
        {"EX0331;", false},
        {"EX031;", false},
        {"EX0301091;", true},
        {"ex0301091;", false},
        {"EX030108;", false},
        {"EX0301;", false},
        {"FA014074000;", true},
        {"FA 014074000;", true},  // a blank is printable
        {"FA\r\nPC100;", false},
        {"\r\nFA;", false},
        {"FA;\r", false},
        {QString::fromLatin1("FA\0;", 4), false},
        {"FA\t;", false},
        {"FA\x1B;", false},
        {"FA\x7F;", false},
        {QString::fromLatin1("FA\xB0;"), false},
        {"FA;PC100;", false},  // two commands in one text
        {"?;PC100;", false},
        {";", false},
    };
    for (const auto& [text, allowed] : cases)
        EXPECT_EQ(IsExtCatCommandAllowed(text), allowed) << text.toLatin1().toHex().toStdString();
}
