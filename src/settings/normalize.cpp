#include <algorithm>
#include <array>
#include <string_view>

#include "settings/number_rules.hpp"
#include "settings/settings.hpp"

namespace orvanta::settings {

using detail::as_int64;
using detail::as_uint64;
using detail::index_rule;
using detail::is_one_of;

std::uint32_t max_stroke_width_bound(const json& document) {
    if (document.is_object()) {
        auto it = document.find("max_stroke_width");
        if (it != document.end()) {
            if (auto v = as_uint64(*it)) {
                return std::clamp<std::uint32_t>(static_cast<std::uint32_t>(*v), 72, 200);
            }
        }
    }
    return 72;
}

namespace {

// The stored value of one patch key: the eleven checked keys by their rules,
// every other key as it comes.
json checked_value(std::string_view key, json value, const json& document,
                   std::uint32_t max_width) {
    if (key == "language") {
        return is_one_of(value, kLanguageCodes) ? std::move(value) : json("auto");
    }
    if (key == "app_scale") {
        std::int64_t v = as_int64(value).value_or(100);
        v = std::clamp<std::int64_t>(v, 50, 200);
        return static_cast<std::uint64_t>((v + 2) - ((v + 2) % 5));
    }
    if (key == "show_whiteboard") return value.is_boolean() ? std::move(value) : json(false);
    if (key == "magnetic_border") return value.is_boolean() ? std::move(value) : json(true);
    if (key == "whiteboard_style") {
        return value == "chalkboard" ? json("chalkboard") : json("standard");
    }
    if (key == "toolbar_orientation") {
        static constexpr std::array<std::string_view, 3> kOthers = {"vertical", "panel", "wheel"};
        return is_one_of(value, kOthers) ? std::move(value) : json("horizontal");
    }
    if (key == "tool_bar_active_tool" || key == "tool_bar_default_figure") {
        return is_one_of(value, kToolNames) ? std::move(value) : json("pen");
    }
    if (key == "tool_bar_custom_width") {
        auto clamp_width = [max_width](std::int64_t v) -> std::uint64_t {
            return v <= 0 ? 1 : std::min<std::uint64_t>(static_cast<std::uint64_t>(v), max_width);
        };
        if (auto v = as_int64(value)) return clamp_width(*v);
        auto current = document.find("tool_bar_custom_width");
        if (current != document.end()) {
            if (auto v = as_int64(*current)) return clamp_width(*v);
        }
        return std::min<std::uint64_t>(max_width, 8);
    }
    if (key == "tool_bar_active_color_index") return index_rule(&value, 6, 1);
    if (key == "tool_bar_active_weight_index") return index_rule(&value, 3, 0);
    return value;
}

}  // namespace

void normalize_settings(json& document, json patch, std::uint32_t max_width) {
    if (!patch.is_object() || patch.empty() || !document.is_object()) return;
    for (auto& [key, value] : patch.items()) {
        json stored = checked_value(key, std::move(value), document, max_width);
        document[key] = std::move(stored);
    }
}

}  // namespace orvanta::settings
