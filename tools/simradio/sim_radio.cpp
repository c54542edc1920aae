#include "sim_radio.h"

#include <algorithm>
#include <cctype>

namespace simradio {
namespace {

constexpr std::string_view kError = "?;";

// Longer than any valid command (a keyer message is the longest); anything
// beyond it is garbage and is refused once its ';' arrives.
constexpr std::size_t kMaxCommandLength = 64;

bool isDigits(std::string_view text)
{
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

std::string padded(std::uint64_t value, int width)
{
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

std::string upper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// True when `value` has the shape of `shape`: same length, a digit wherever
// the default has a digit, a sign wherever it has a sign.
bool fitsShape(std::string_view value, const SettingDefault& shape)
{
    if (shape.freeText)
        return value.size() <= kMaxTextLength;
    if (value.size() != shape.value.size())
        return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char want = shape.value[i];
        const char got = value[i];
        if (std::isdigit(static_cast<unsigned char>(want))) {
            if (!std::isdigit(static_cast<unsigned char>(got)))
                return false;
        } else if (want == '+' || want == '-') {
            if (got != '+' && got != '-')
                return false;
        } else if (want != got) {
            return false;
        }
    }
    return true;
}

}  // namespace

SimRadio::SimRadio(const ModelInfo& model) : model_(model)
{
    for (const SettingDefault& s : sharedSettings())
        shapes_.insert_or_assign(std::string(s.key), s);
    for (const SettingDefault& s : model_.settings)
        shapes_.insert_or_assign(std::string(s.key), s);
    for (const auto& [key, shape] : shapes_)
        state_.settings.emplace(key, shape.value);
    for (const MenuDefault& item : model_.menu)
        state_.menu.emplace(item.item, item.value);
    for (const MemoryPreset& preset : memoryPresets())
        state_.memories.emplace(preset.channel,
                                MemoryChannel{preset.hz, preset.mode, std::string(preset.tag)});
}

std::string SimRadio::feed(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        if (c == ';') {
            const Reply reply = execute(pending_);
            pending_.clear();
            out += reply.answer;
            if (state_.powerOn && state_.autoInfo)
                out += reply.changed;
        } else if (c == '\r' || c == '\n') {
            // Terminal programs add line ends; the radio's parser never sees them.
        } else if (pending_.size() <= kMaxCommandLength) {
            pending_ += c;
        }
    }
    return out;
}

std::string SimRadio::turnVfo(std::int64_t hz)
{
    if (!state_.powerOn || hz == 0)
        return {};
    const int vfo = state_.rxVfo;
    const auto current = static_cast<std::int64_t>(state_.vfoHz[vfo]);
    const auto wanted = std::clamp(current + hz, static_cast<std::int64_t>(model_.minHz),
                                   static_cast<std::int64_t>(model_.maxHz));
    if (wanted == current)
        return {};
    state_.vfoHz[vfo] = static_cast<std::uint64_t>(wanted);
    if (!state_.autoInfo)
        return {};
    return frequencyAnswer(vfo);
}

void SimRadio::setSignalLevel(int raw) { state_.signalLevel = std::clamp(raw, 0, 255); }

SimRadio::Reply SimRadio::execute(std::string_view command)
{
    if (command.empty())
        return {};  // a bare ';' is what hosts send to wake the port; the radio ignores it
    if (command.size() > kMaxCommandLength)
        return {state_.powerOn ? std::string(kError) : std::string{}, {}};

    const std::string name = upper(command.substr(0, std::min<std::size_t>(2, command.size())));
    const std::string_view params = command.size() > 2 ? command.substr(2) : std::string_view{};

    // Switched off, the radio only listens for the power command.
    if (!state_.powerOn) {
        if (name == "PS" && params == "1")
            state_.powerOn = true;
        else if (name == "PS" && params.empty())
            return {"PS0;", {}};
        return {};
    }

    if (name.size() < 2 || !std::isalpha(static_cast<unsigned char>(name[0])) ||
        !std::isalpha(static_cast<unsigned char>(name[1])))
        return {std::string(kError), {}};

    auto flag = [&](std::string_view prefix, auto get, auto set, std::string_view allowed) -> Reply {
        if (params.empty())
            return {std::string(prefix) + static_cast<char>('0' + get()) + ";", {}};
        if (params.size() != 1 || allowed.find(params[0]) == std::string_view::npos)
            return {std::string(kError), {}};
        set(params[0] - '0');
        return {{}, std::string(prefix) + static_cast<char>('0' + get()) + ";"};
    };

    if (name == "PS") {
        if (params == "0") {
            state_.powerOn = false;
            state_.transmitting = false;
            return {};
        }
        Reply reply = flag("PS", [] { return 1; }, [](int) {}, "1");
        reply.changed.clear();
        return reply;
    }
    if (name == "ID")
        return {params.empty() ? "ID" + padded(static_cast<std::uint64_t>(model_.id), 4) + ";"
                               : std::string(kError),
                {}};
    if (name == "AI") {
        Reply reply = flag("AI", [&] { return state_.autoInfo ? 1 : 0; },
                           [&](int v) { state_.autoInfo = v == 1; }, "01");
        reply.changed.clear();  // switching auto-information is not itself reported
        return reply;
    }
    if (name == "TX")
        return flag("TX", [&] { return state_.transmitting ? 1 : 0; },
                    [&](int v) { state_.transmitting = v == 1; }, "01");
    if (name == "VS")
        return flag("VS", [&] { return state_.rxVfo; }, [&](int v) { state_.rxVfo = v; }, "01");
    // FT2/FT3 are the older radios' way of choosing the TX VFO; all of them
    // report it as 0 or 1.
    if (name == "FT")
        return flag("FT", [&] { return state_.txVfo; }, [&](int v) { state_.txVfo = v % 2; },
                    "0123");
    if (name == "FA" || name == "FB")
        return frequency(name == "FA" ? 0 : 1, params);
    if (name == "AB" || name == "BA" || name == "SV")
        return vfoOperation(name, params);
    if (name == "BS")
        return bandSelect(params);
    if (name == "MD")
        return mode(params);
    if (name == "IF" || name == "OI") {
        if (!params.empty())
            return {std::string(kError), {}};
        return information(name == "IF" ? state_.rxVfo : 1 - state_.rxVfo, name);
    }
    if (name == "RM")
        return meter(params);
    if (name == "SM") {
        if (params != "0")
            return {std::string(kError), {}};
        const int level = state_.transmitting ? 0 : state_.signalLevel;
        return {"SM0" + padded(static_cast<std::uint64_t>(level), 3) + ";", {}};
    }
    if (name == "EX")
        return menu(params);
    if (name == "MR" || name == "MT")
        return memory(name, params);
    return setting(name, params);
}

std::string SimRadio::frequencyField(std::uint64_t hz) const
{
    return padded(hz, model_.frequencyDigits);
}

std::string SimRadio::frequencyAnswer(int vfo) const
{
    return (vfo == 0 ? "FA" : "FB") + frequencyField(state_.vfoHz[vfo]) + ";";
}

// The fields IF, OI and MR share after the channel number: frequency,
// clarifier offset, RX and TX clarifier, mode, VFO/memory, tone, two fixed
// zeros, repeater shift.
std::string SimRadio::statusFields(std::uint64_t hz, char mode, char vfoOrMemory,
                                   std::string_view clarifiers) const
{
    std::string fields = frequencyField(hz);
    fields += "+0000";
    fields += clarifiers;
    fields += mode;
    fields += vfoOrMemory;
    fields += "0000";
    return fields;
}

SimRadio::Reply SimRadio::frequency(int vfo, std::string_view params)
{
    if (params.empty())
        return {frequencyAnswer(vfo), {}};
    if (static_cast<int>(params.size()) != model_.frequencyDigits || !isDigits(params))
        return {std::string(kError), {}};
    const std::uint64_t hz = std::stoull(std::string(params));
    if (hz < model_.minHz || hz > model_.maxHz)
        return {std::string(kError), {}};
    state_.vfoHz[vfo] = hz;
    return {{}, frequencyAnswer(vfo)};
}

SimRadio::Reply SimRadio::vfoOperation(std::string_view name, std::string_view params)
{
    if (!params.empty())
        return {std::string(kError), {}};
    if (name == "SV") {
        std::swap(state_.vfoHz[0], state_.vfoHz[1]);
        std::swap(state_.vfoMode[0], state_.vfoMode[1]);
        return {{}, frequencyAnswer(0) + frequencyAnswer(1)};
    }
    const int to = name == "AB" ? 1 : 0;
    state_.vfoHz[to] = state_.vfoHz[1 - to];
    state_.vfoMode[to] = state_.vfoMode[1 - to];
    return {{}, frequencyAnswer(to)};
}

SimRadio::Reply SimRadio::bandSelect(std::string_view params)
{
    if (params.size() != 2 || !isDigits(params))
        return {std::string(kError), {}};
    const int code = std::stoi(std::string(params));
    const auto band = std::ranges::find(bandPresets(), code, &BandPreset::code);
    if (band == bandPresets().end() || band->hz < model_.minHz || band->hz > model_.maxHz)
        return {std::string(kError), {}};
    state_.vfoHz[state_.rxVfo] = band->hz;
    return {{}, frequencyAnswer(state_.rxVfo)};
}

SimRadio::Reply SimRadio::mode(std::string_view params)
{
    // MD0 is the VFO in use, except on radios where MD1 addresses VFO-B and
    // MD0 therefore always means VFO-A.
    if (params.empty() || params.size() > 2)
        return {std::string(kError), {}};
    int vfo = state_.rxVfo;
    if (model_.md1IsVfoB && (params[0] == '0' || params[0] == '1'))
        vfo = params[0] - '0';
    else if (params[0] != '0')
        return {std::string(kError), {}};
    const std::string prefix = std::string("MD") + params[0];
    char& current = state_.vfoMode[vfo];
    if (params.size() == 1)
        return {prefix + current + ";", {}};
    const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(params[1])));
    if (model_.modes.find(wanted) == std::string_view::npos)
        return {std::string(kError), {}};
    current = wanted;
    return {{}, prefix + current + ";"};
}

SimRadio::Reply SimRadio::information(int vfo, std::string_view prefix)
{
    const std::string clarifiers = state_.settings.at("RT") + state_.settings.at("XT");
    return {std::string(prefix) + padded(static_cast<std::uint64_t>(state_.memoryChannel), 3) +
                statusFields(state_.vfoHz[vfo], state_.vfoMode[vfo], '0', clarifiers) + ";",
            {}};
}

SimRadio::Reply SimRadio::meter(std::string_view params)
{
    if (params.size() != 1 || params[0] < '0' || params[0] > '8')
        return {std::string(kError), {}};
    const bool tx = state_.transmitting;
    const int power = std::stoi(state_.settings.at("PC"));
    const int forward = std::min(255, power * 2);
    int value = 0;
    switch (params[0]) {
    case '0': value = tx ? forward : state_.signalLevel; break;  // front-panel meter
    case '1': value = tx ? 0 : state_.signalLevel; break;        // S
    case '3': value = tx ? 45 : 0; break;                        // COMP
    case '4': value = tx ? 30 : 0; break;                        // ALC
    case '5': value = tx ? forward : 0; break;                   // PO
    case '6': value = tx ? 24 : 0; break;                        // SWR
    case '7': value = tx ? 160 : 20; break;                      // IDD
    case '8': value = 190; break;                                // VDD, about 13.8 V
    default: break;
    }
    std::string answer = std::string("RM") + params[0] + padded(static_cast<std::uint64_t>(value), 3);
    // Models with six digits report a second, unused reading after the first.
    answer.append(static_cast<std::size_t>(model_.meterValueDigits - 3), '0');
    return {answer + ";", {}};
}

SimRadio::Reply SimRadio::menu(std::string_view params)
{
    const auto width = static_cast<std::size_t>(model_.menuDigits);
    if (params.size() < width || !isDigits(params.substr(0, width)))
        return {std::string(kError), {}};
    const std::string_view item = params.substr(0, width);
    const std::string_view value = params.substr(width);
    const auto stored = state_.menu.find(item);
    if (stored == state_.menu.end())
        return {std::string(kError), {}};
    if (value.empty())
        return {"EX" + std::string(item) + stored->second + ";", {}};
    const auto def = std::ranges::find(model_.menu, item, &MenuDefault::item);
    if (!fitsShape(value, SettingDefault{def->item, def->value}))
        return {std::string(kError), {}};
    stored->second = value;
    return {{}, "EX" + std::string(item) + stored->second + ";"};
}

SimRadio::Reply SimRadio::memory(std::string_view command, std::string_view params)
{
    // Memories are read-only here: only reads are answered.
    if (static_cast<int>(params.size()) != model_.memoryDigits || !isDigits(params))
        return {std::string(kError), {}};
    const auto it = state_.memories.find(std::stoi(std::string(params)));
    if (it == state_.memories.end())
        return {std::string(kError), {}};  // empty channel
    const MemoryChannel& channel = it->second;
    std::string answer = std::string(command) + std::string(params) +
                         statusFields(channel.hz, channel.mode, '1', "00");
    if (command == "MT") {
        std::string tag = channel.tag.substr(0, 12);
        tag.resize(12, ' ');
        answer += tag;
    }
    return {answer + ";", {}};
}

SimRadio::Reply SimRadio::setting(std::string_view command, std::string_view params)
{
    // Every key of this command is the command plus a selector of fixed width,
    // so at most one of them can match the start of params.
    for (auto it = shapes_.lower_bound(command);
         it != shapes_.end() && it->first.starts_with(command); ++it) {
        const std::string_view selector = std::string_view(it->first).substr(command.size());
        if (!params.starts_with(selector))
            continue;
        const std::string_view value = params.substr(selector.size());
        std::string& stored = state_.settings.at(it->first);
        if (value.empty())
            return {it->first + stored + ";", {}};
        if (!fitsShape(value, it->second))
            return {std::string(kError), {}};
        stored = value;
        return {{}, it->first + stored + ";"};
    }
    return {std::string(kError), {}};
}

}  // namespace simradio
