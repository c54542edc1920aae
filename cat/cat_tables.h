#pragma once

#include <array>
#include <string_view>

// The start-up status sweep asks these one per step, in order. "AI1;" turns the radio's
// auto-information on; the "ID;" answer drives the per-model layout.
inline constexpr std::array<std::string_view, 44> CatStartupQueries = {
    "AC;",  "AG0;", "AI1;", "BI;",  "BP00;", "CO00;", "FA;",  "FB;",  "FN;",  "FS;",  "GT0;",
    "ID;",  "IS0;", "KM1;", "KM2;", "KM3;",  "KM4;",  "KM5;", "KP;",  "KR;",  "KS;",  "LK;",
    "MD0;", "MG;",  "ML0;", "ML1;", "NA0;",  "NB0;",  "NL0;", "NR0;", "PC;",  "PL;",  "PR0;",
    "PR1;", "PS;",  "PA0;", "RA0;", "RG0;",  "RL0;",  "SH0;", "SQ0;", "ST;",  "TX;",  "VX;",
};

// Sent one per timer step after the memory channels were written back; the last entry is
// an empty text, not a command.
inline constexpr std::array<std::string_view, 12> PostMemoryWriteCommands = {
    "RA00;", "NB00;", "BP00000;", "CO000000;", "CO010010;", "BC00;",
    "NA00;", "CN01000;", "NR00;", "PA00;", "ML0;", "",
};
