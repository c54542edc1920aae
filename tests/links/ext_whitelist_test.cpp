#include "links/ext_whitelist.h"

#include <gtest/gtest.h>

TEST(ExtWhitelist, AdmitsTheRelayCommandsAndMenuPrefixesOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"FA;", true},       {"fa;", true},       {"Md2;", true},         {"?;", true},
        {"?", true},         {"EX0321;", true},   {"EX030109;", true},    {"EX03210;", true},
        {"ex0321;", false},  {"EX0301;", false},  {"EX03010;", false},    {"PC;", false},
        {"RM1;", false},     {"", false},         {"F", false},           {"KS;", true},
        {"AI1;", true},      {"TX1;", true},
    };
    for (const auto& [text, allowed] : cases) EXPECT_EQ(IsExtCatCommandAllowed(text), allowed) << text;
}
