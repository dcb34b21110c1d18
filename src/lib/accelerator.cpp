#include "lib/accelerator.hpp"

#include <array>
#include <optional>

#include <fmt/format.h>

namespace orvanta {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

struct Named {
    std::string_view name;  // lower case
    std::uint32_t value;
};

constexpr std::array<Named, 14> kModifiers = {{
    {"cmdorctrl", kModControl}, {"commandorcontrol", kModControl}, {"cmdorcontrol", kModControl},
    {"commandorctrl", kModControl}, {"control", kModControl}, {"ctrl", kModControl},
    {"alt", kModAlt}, {"option", kModAlt}, {"opt", kModAlt},
    {"shift", kModShift},
    {"super", kModSuper}, {"meta", kModSuper}, {"command", kModSuper}, {"cmd", kModSuper},
}};

// X keysym numbers of the named keys.
constexpr std::array<Named, 35> kNamedKeys = {{
    {"space", 0x0020},       {"enter", 0xff0d},        {"return", 0xff0d},     {"tab", 0xff09},
    {"backspace", 0xff08},   {"escape", 0xff1b},       {"esc", 0xff1b},        {"delete", 0xffff},
    {"del", 0xffff},         {"insert", 0xff63},       {"home", 0xff50},       {"end", 0xff57},
    {"pageup", 0xff55},      {"pagedown", 0xff56},     {"up", 0xff52},         {"arrowup", 0xff52},
    {"down", 0xff54},        {"arrowdown", 0xff54},    {"left", 0xff51},       {"arrowleft", 0xff51},
    {"right", 0xff53},       {"arrowright", 0xff53},   {"printscreen", 0xff61}, {"minus", '-'},
    {"equal", '='},          {"bracketleft", '['},     {"bracketright", ']'},  {"semicolon", ';'},
    {"quote", '\''},         {"backquote", '`'},       {"period", '.'},        {"slash", '/'},
    {"comma", ','},          {"backslash", '\\'},      {"pause", 0xff13},
}};

constexpr std::string_view kPunctuation = "-=[];'`./,\\";
constexpr std::uint32_t kF1 = 0xffbe;

std::optional<std::uint32_t> modifier_bit(const std::string& token) {
    for (const Named& m : kModifiers) {
        if (m.name == token) return m.value;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> key_keysym(const std::string& token) {
    if (token.size() == 1) {
        char c = token[0];
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return static_cast<std::uint32_t>(c);
        if (kPunctuation.find(c) != std::string_view::npos) return static_cast<std::uint32_t>(c);
        return std::nullopt;
    }
    // The event-code spellings the pages know keys by.
    if (token.size() == 4 && token.compare(0, 3, "key") == 0 && token[3] >= 'a' && token[3] <= 'z')
        return static_cast<std::uint32_t>(token[3]);
    if (token.size() == 6 && token.compare(0, 5, "digit") == 0 && token[5] >= '0' && token[5] <= '9')
        return static_cast<std::uint32_t>(token[5]);
    if (token[0] == 'f' && token.size() <= 3) {
        int number = 0;
        for (std::size_t i = 1; i < token.size(); ++i) {
            if (token[i] < '0' || token[i] > '9') return std::nullopt;
            number = number * 10 + (token[i] - '0');
        }
        if (token[1] == '0' || number < 1 || number > 24) return std::nullopt;
        return kF1 + static_cast<std::uint32_t>(number - 1);
    }
    for (const Named& k : kNamedKeys) {
        if (k.name == token) return k.value;
    }
    return std::nullopt;
}

}  // namespace

Result<Accelerator> parse_accelerator(std::string_view text) {
    if (text.empty()) return make_error("the shortcut is empty");
    Accelerator accelerator;
    bool have_key = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('+', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        if (raw.empty()) return make_error(fmt::format("the shortcut \"{}\" has an empty part", text));
        std::string token = lower(raw);
        if (auto bit = modifier_bit(token)) {
            if (have_key)
                return make_error(fmt::format("the modifier \"{}\" comes after the key in \"{}\"", raw, text));
            accelerator.modifiers = static_cast<std::uint8_t>(accelerator.modifiers | *bit);
        } else if (auto keysym = key_keysym(token)) {
            if (have_key) return make_error(fmt::format("the shortcut \"{}\" has more than one key", text));
            accelerator.keysym = *keysym;
            have_key = true;
        } else {
            return make_error(fmt::format("unknown shortcut key \"{}\"", raw));
        }
        start = end + 1;
    }
    if (!have_key) return make_error(fmt::format("the shortcut \"{}\" has no key", text));
    return accelerator;
}

}  // namespace orvanta
