#include "memory/memory_channels.h"

#include <gtest/gtest.h>

using memory::defaultMemoryFileName;
using memory::memoryChannelCode;

TEST(MemoryChannels, CodesAndDefaultFileByModel) {
    struct Case {
        const char* name;
        int model;
        QStringList codes;  // rows 1, 99, 100, 101, 116, 117
        QStringList outOfRange;  // rows 0, -1, 118, 127, 128
        QString file;
    };
    const QStringList numbered = {"001", "099", "100", "101", "116", "117"};
    const QStringList withPms = {"001", "099", "P1L", "P1U", "P9L", "P9U"};
    const QStringList unk6(6, "UNK");
    const QStringList numberedBeyond = {"UNK", "UNK", "118", "127", "UNK"};
    const QStringList unk5(5, "UNK");
    const Case cases[] = {
        {"FT-950 numbered, shares the unknown file", 310, numbered, numberedBeyond, "DEFAULT_UNKNOWN.csv"},
        {"FT DX-3000 numbered", 462, numbered, numberedBeyond, "DEFAULT_FTDX3000.csv"},
        {"FT-991 numbered", 570, numbered, numberedBeyond, "DEFAULT_FT991.csv"},
        {"FT-891 scan pairs from row 100", 650, withPms, unk5, "DEFAULT_FT891.csv"},
        {"FT-991A numbered", 670, numbered, numberedBeyond, "DEFAULT_FT991A.csv"},
        {"FT-DX10 scan pairs from row 100", 761, withPms, unk5, "DEFAULT_FTDX10.csv"},
        {"FT-710 scan pairs from row 100", 800, withPms, unk5, "DEFAULT_FT710.csv"},
        {"no radio identified", 0, unk6, unk5, "DEFAULT_UNKNOWN.csv"},
        {"unsupported radio", 999, unk6, unk5, "DEFAULT_UNKNOWN.csv"},
        {"negative id", -1, unk6, unk5, "DEFAULT_UNKNOWN.csv"},
    };
    const int rows[] = {1, 99, 100, 101, 116, 117};
    const int beyond[] = {0, -1, 118, 127, 128};
    for (const Case& c : cases) {
        for (int i = 0; i < 6; ++i) EXPECT_EQ(memoryChannelCode(c.model, rows[i]), c.codes[i]) << c.name << " row " << rows[i];
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(memoryChannelCode(c.model, beyond[i]), c.outOfRange[i]) << c.name << " row " << beyond[i];
        EXPECT_EQ(defaultMemoryFileName(c.model), c.file) << c.name;
    }
}

TEST(MemoryChannels, ScanPairCodesRunInChannelOrder) {
    // Every row from 100 to 117 of a scan-pair model, so a pair out of order shows.
    QStringList codes;
    for (int n = 100; n <= 117; ++n) codes << memoryChannelCode(800, n);
    EXPECT_EQ(codes, QStringList({"P1L", "P1U", "P2L", "P2U", "P3L", "P3U", "P4L", "P4U", "P5L", "P5U", "P6L", "P6U",
                                  "P7L", "P7U", "P8L", "P8U", "P9L", "P9U"}));
}
