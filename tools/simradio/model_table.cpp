#include "model_table.h"

#include <algorithm>
#include <array>

namespace simradio {
namespace {

using namespace std::string_view_literals;

// Values are what a radio fresh from reset would plausibly report; they only
// need the right shape, since clients parse them by position.
constexpr std::array kShared{
    SettingDefault{"AC", "000"},       // tuner off
    SettingDefault{"AG0", "100"},      // AF gain
    SettingDefault{"BI", "0"},         // break-in
    SettingDefault{"BP00", "000"},     // manual notch on/off
    SettingDefault{"BP01", "010"},     // manual notch frequency
    SettingDefault{"CO00", "0000"},    // contour on/off
    SettingDefault{"CO01", "1000"},    // contour frequency
    SettingDefault{"CO02", "0000"},    // APF on/off
    SettingDefault{"CO03", "0025"},    // APF frequency
    SettingDefault{"DA", "000210"},    // dimmer
    SettingDefault{"FN", "0"},
    SettingDefault{"FS", "0"},         // fast step
    SettingDefault{"GT0", "3"},        // AGC slow
    SettingDefault{"IS0", "+0000"},    // IF shift
    SettingDefault{"KM1", "CQ TEST", true},
    SettingDefault{"KM2", "TU", true},
    SettingDefault{"KM3", "5NN", true},
    SettingDefault{"KM4", "AGN", true},
    SettingDefault{"KM5", "QRZ", true},
    SettingDefault{"KP", "30"},        // CW pitch
    SettingDefault{"KR", "1"},         // keyer on
    SettingDefault{"KS", "020"},       // keyer speed
    SettingDefault{"LK", "0"},         // dial lock
    SettingDefault{"MG", "050"},       // mic gain
    SettingDefault{"ML0", "000"},      // monitor on/off
    SettingDefault{"ML1", "050"},      // monitor level
    SettingDefault{"NA0", "0"},        // narrow
    SettingDefault{"NB0", "0"},        // noise blanker
    SettingDefault{"NL0", "005"},      // noise blanker level
    SettingDefault{"NR0", "0"},        // DNR
    SettingDefault{"PA0", "0"},        // IPO / preamp
    SettingDefault{"PC", "100"},       // RF power
    SettingDefault{"PL", "050"},       // processor level
    SettingDefault{"PR0", "0"},        // processor
    SettingDefault{"PR1", "0"},        // parametric mic EQ
    SettingDefault{"RA0", "0"},        // attenuator
    SettingDefault{"RG0", "255"},      // RF gain
    SettingDefault{"RL0", "01"},       // DNR level
    SettingDefault{"RT", "0"},         // RX clarifier
    SettingDefault{"SH0", "16"},       // IF width
    SettingDefault{"SQ0", "000"},      // squelch
    SettingDefault{"ST", "0"},         // split
    SettingDefault{"VX", "0"},         // VOX
    SettingDefault{"XT", "0"},         // TX clarifier
};

// Roofing filter choice, on the radios that have a selectable one.
constexpr std::array kSettings950{
    SettingDefault{"RF0", "1"},
};

constexpr std::array kSettings891{
    SettingDefault{"SH0", "016"},  // width carries an extra digit
};

// The newest radios carry an extra digit in IF shift and have a clock.
constexpr std::array kSettingsDx10{
    SettingDefault{"IS0", "0+0000"},
    SettingDefault{"SH0", "016"},
    SettingDefault{"RF0", "1"},
    SettingDefault{"DT0", "20240101"},
    SettingDefault{"DT1", "120000"},
    SettingDefault{"DT2", "+0000"},
};

constexpr std::array kSettings710{
    SettingDefault{"IS0", "0+0000"},
    SettingDefault{"SH1", "16"},  // VFO-B keeps its own width
    SettingDefault{"DT0", "20240101"},
    SettingDefault{"DT1", "120000"},
    SettingDefault{"DT2", "+0000"},
};

// Menu items: the CAT port settings, which clients read or set when they
// open the port. An item missing here is answered with "?;", so add items as
// clients come to need them.
constexpr std::array kMenu950{
    MenuDefault{"026", "1"},    // CAT rate 9600
    MenuDefault{"027", "1"},    // CAT time-out 100 ms
    MenuDefault{"028", "0"},    // CAT RTS disabled
};

constexpr std::array kMenu3000{
    MenuDefault{"037", "0"},    // CAT select
    MenuDefault{"038", "1"},    // CAT rate 9600
    MenuDefault{"039", "1"},    // CAT time-out 100 ms
    MenuDefault{"040", "0"},    // CAT RTS disabled
};

constexpr std::array kMenu991{
    MenuDefault{"028", "1"},    // GPS/232C select
    MenuDefault{"031", "1"},    // CAT rate 9600
    MenuDefault{"032", "1"},    // CAT time-out 100 ms
    MenuDefault{"033", "0"},    // CAT RTS disabled
};

constexpr std::array kMenu891{
    MenuDefault{"0506", "1"},   // CAT rate 9600
    MenuDefault{"0507", "1"},   // CAT time-out 100 ms
    MenuDefault{"0508", "0"},   // CAT RTS disabled
};

// FT-DX10 and FT-710 share the six-digit menu layout.
constexpr std::array kMenuDx10{
    MenuDefault{"030101", "1"},   // CAT rate
    MenuDefault{"030102", "1"},   // CAT time-out
    MenuDefault{"030103", "0"},   // CAT RTS
};

constexpr std::string_view kModesHf = "123456789ABCD";
constexpr std::string_view kModesWithC4fm = "123456789ABCDE";

constexpr std::array kModels{
    ModelInfo{.id = 310, .name = "FT-950", .frequencyDigits = 8, .menuDigits = 3,
              .memoryDigits = 3, .meterValueDigits = 3, .modes = kModesHf,
              .md1IsVfoB = false, .minHz = 30'000, .maxHz = 56'000'000, .settings = kSettings950,
              .menu = kMenu950},
    ModelInfo{.id = 462, .name = "FT DX-3000", .frequencyDigits = 8, .menuDigits = 3,
              .memoryDigits = 3, .meterValueDigits = 3, .modes = kModesHf,
              .md1IsVfoB = false, .minHz = 30'000, .maxHz = 56'000'000, .settings = kSettings950,
              .menu = kMenu3000},
    ModelInfo{.id = 570, .name = "FT-991", .frequencyDigits = 9, .menuDigits = 3,
              .memoryDigits = 3, .meterValueDigits = 3, .modes = kModesWithC4fm,
              .md1IsVfoB = false, .minHz = 30'000, .maxHz = 470'000'000, .settings = {},
              .menu = kMenu991},
    ModelInfo{.id = 650, .name = "FT-891", .frequencyDigits = 9, .menuDigits = 4,
              .memoryDigits = 3, .meterValueDigits = 3, .modes = kModesHf,
              .md1IsVfoB = false, .minHz = 30'000, .maxHz = 56'000'000, .settings = kSettings891,
              .menu = kMenu891},
    ModelInfo{.id = 670, .name = "FT-991A", .frequencyDigits = 9, .menuDigits = 3,
              .memoryDigits = 3, .meterValueDigits = 3, .modes = kModesWithC4fm,
              .md1IsVfoB = false, .minHz = 30'000, .maxHz = 470'000'000, .settings = {},
              .menu = kMenu991},
    ModelInfo{.id = 761, .name = "FT-DX10", .frequencyDigits = 9, .menuDigits = 6,
              .memoryDigits = 5, .meterValueDigits = 6, .modes = kModesHf,
              .md1IsVfoB = true, .minHz = 30'000, .maxHz = 75'000'000, .settings = kSettingsDx10,
              .menu = kMenuDx10},
    ModelInfo{.id = 800, .name = "FT-710", .frequencyDigits = 9, .menuDigits = 6,
              .memoryDigits = 5, .meterValueDigits = 6, .modes = kModesHf,
              .md1IsVfoB = true, .minHz = 30'000, .maxHz = 75'000'000, .settings = kSettings710,
              .menu = kMenuDx10},
};

constexpr std::array kMemoryPresets{
    MemoryPreset{1, 7'074'000, '2', "FT8 40M"},
    MemoryPreset{2, 14'074'000, '2', "FT8 20M"},
    MemoryPreset{3, 3'573'000, '2', "FT8 80M"},
    MemoryPreset{4, 10'136'000, '2', "FT8 30M"},
    MemoryPreset{5, 7'030'000, '3', "QRP CW"},
};

constexpr std::array kBandPresets{
    BandPreset{0, 1'840'000},    BandPreset{1, 3'573'000},   BandPreset{2, 5'357'000},
    BandPreset{3, 7'074'000},    BandPreset{4, 10'136'000},  BandPreset{5, 14'074'000},
    BandPreset{6, 18'100'000},   BandPreset{7, 21'074'000},  BandPreset{8, 24'915'000},
    BandPreset{9, 28'074'000},   BandPreset{10, 50'313'000}, BandPreset{15, 144'174'000},
    BandPreset{16, 432'174'000},
};

}  // namespace

std::span<const SettingDefault> sharedSettings() { return kShared; }

std::span<const ModelInfo> allModels() { return kModels; }

const ModelInfo* findModel(int id)
{
    const auto it = std::ranges::find(kModels, id, &ModelInfo::id);
    return it == kModels.end() ? nullptr : &*it;
}

std::span<const MemoryPreset> memoryPresets() { return kMemoryPresets; }

std::span<const BandPreset> bandPresets() { return kBandPresets; }

}  // namespace simradio
