// Facts about each simulated transceiver model: everything that differs
// between the seven radios lives in the table behind allModels(), so the
// command parser itself stays model-agnostic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace simradio {

// A setting the radio answers as "<key><value>;" and accepts as
// "<key><new value>;". The key is the two command letters plus any selector
// digits ("AG0", "BP01"); the default value also fixes the shape a new value
// must have (same length, digits where it has digits, a sign where it has one).
struct SettingDefault {
    std::string_view key;
    std::string_view value;
    bool freeText = false;  // keyer messages and the like: any text up to kMaxTextLength
};

inline constexpr std::size_t kMaxTextLength = 50;

// One menu (EX) item and the value a radio fresh from reset holds.
struct MenuDefault {
    std::string_view item;  // as wide as the model's menu numbers
    std::string_view value;
};

// A filled memory channel, so memory reads have something to return.
struct MemoryPreset {
    int channel;
    std::uint64_t hz;
    char mode;
    std::string_view tag;
};

// Where a band-select (BS) command puts the VFO.
struct BandPreset {
    int code;
    std::uint64_t hz;
};

struct ModelInfo {
    int id;                    // the number the radio answers to "ID;"
    std::string_view name;
    int frequencyDigits;       // width of the frequency field in FA/FB/IF/OI/MR
    int menuDigits;            // width of the item number in EX
    int memoryDigits;          // width of the channel number in MR/MT
    int meterValueDigits;      // digits after the meter number in an RM answer
    std::string_view modes;    // mode characters MD accepts
    bool md1IsVfoB;            // MD1 addresses VFO-B; otherwise MD0 is the only selector
    std::uint64_t minHz;
    std::uint64_t maxHz;
    std::span<const SettingDefault> settings;  // model-only settings; a key also in
                                               // sharedSettings() replaces the shared one
    std::span<const MenuDefault> menu;
};

// Settings every one of the seven radios answers the same way.
std::span<const SettingDefault> sharedSettings();

std::span<const ModelInfo> allModels();

// nullptr for an id that is not one of the simulated models.
const ModelInfo* findModel(int id);

std::span<const MemoryPreset> memoryPresets();

// Band codes for BS; a model takes those whose frequency it covers.
std::span<const BandPreset> bandPresets();

}  // namespace simradio
