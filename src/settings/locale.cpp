#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "settings/json_text.hpp"
#include "settings/settings.hpp"

namespace orvanta::settings {

EnvGetter process_env() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

std::optional<std::string> system_locale(const EnvGetter& env) {
    for (std::string_view name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        auto value = env(name.data());
        if (!value || value->empty() || !detail::is_valid_utf8(*value)) continue;
        std::string text = std::move(*value);
        if (name == "LANGUAGE") {
            text.erase(std::min(text.find(':'), text.size()));
            // A list starting with ":" has no first entry to take; the next
            // variable may name the locale.
            if (text.empty()) continue;
        }
        // A set variable is taken even when nothing is left of it after the
        // cut: LC_ALL=".UTF-8" names the empty locale.
        text.erase(std::min(text.find_first_of(".@"), text.size()));
        for (char& c : text) {
            if (c == '_') c = '-';
        }
        return text;
    }
    return std::nullopt;
}

namespace {

std::string trimmed_lower(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

std::string resolve_language(std::string_view setting, std::string_view locale) {
    std::string s = trimmed_lower(setting);
    if (s.empty() || s == "auto") {
        std::string l = trimmed_lower(locale);
        for (char& c : l) {
            if (c == '_') c = '-';
        }
        for (auto code : kLanguageCodes) {
            if (l == code || (l.size() > code.size() && l.compare(0, code.size(), code) == 0 &&
                              l[code.size()] == '-')) {
                return std::string(code);
            }
        }
        return "en";
    }
    for (auto code : kLanguageCodes) {
        if (s == code) return std::string(code);
    }
    return "en";
}

}  // namespace orvanta::settings
