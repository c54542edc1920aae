// A simulated transceiver speaking the ASCII CAT protocol: bytes from the
// host go in, the bytes the radio would send back come out. No I/O and no
// clock, so every behaviour can be driven from a unit test.
#pragma once

#include "model_table.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace simradio {

struct MemoryChannel {
    std::uint64_t hz = 0;
    char mode = '2';
    std::string tag;
};

struct RadioState {
    bool powerOn = true;
    bool autoInfo = false;
    std::array<std::uint64_t, 2> vfoHz{14'074'000, 7'074'000};  // VFO-A, VFO-B
    std::array<char, 2> vfoMode{'2', '2'};                      // USB on both
    int rxVfo = 0;       // VS: which VFO the knob and IF refer to
    int txVfo = 0;       // FT: which VFO transmits
    bool transmitting = false;
    int memoryChannel = 1;
    int signalLevel = 120;  // raw S-meter reading, 0..255
    std::map<std::string, std::string, std::less<>> settings;  // keyed like SettingDefault::key
    std::map<std::string, std::string, std::less<>> menu;      // keyed by item number
    std::map<int, MemoryChannel> memories;
};

class SimRadio {
public:
    explicit SimRadio(const ModelInfo& model);

    // Bytes received from the host; returns the bytes to send back. A command
    // may arrive split over several calls.
    std::string feed(std::string_view bytes);

    // The operator turning the main dial by `hz` (negative turns down). Returns
    // the auto-information the radio sends, if that is on.
    std::string turnVfo(std::int64_t hz);

    // A new raw S-meter reading, as a changing band would give.
    void setSignalLevel(int raw);

    const RadioState& state() const { return state_; }
    const ModelInfo& model() const { return model_; }

private:
    struct Reply {
        std::string answer;    // sent because the host asked
        std::string changed;   // state that changed; sent only with auto-information on
    };

    Reply execute(std::string_view command);
    Reply frequency(int vfo, std::string_view params);
    Reply vfoOperation(std::string_view name, std::string_view params);
    Reply bandSelect(std::string_view params);
    Reply mode(std::string_view params);
    Reply information(int vfo, std::string_view prefix);
    Reply meter(std::string_view params);
    Reply menu(std::string_view params);
    Reply memory(std::string_view command, std::string_view params);
    Reply setting(std::string_view command, std::string_view params);

    std::string frequencyField(std::uint64_t hz) const;
    std::string frequencyAnswer(int vfo) const;
    std::string statusFields(std::uint64_t hz, char mode, char vfoOrMemory,
                             std::string_view clarifiers) const;

    const ModelInfo& model_;
    RadioState state_;
    std::string pending_;  // bytes of a command whose ';' has not arrived yet
    std::map<std::string, SettingDefault, std::less<>> shapes_;  // what each setting accepts
};

}  // namespace simradio
