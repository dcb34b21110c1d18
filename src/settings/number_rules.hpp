#pragma once
// Reading JSON numbers the way the value checks count them: an integer is
// one that fits a signed 64-bit value, an unsigned integer any whole number
// from 0 up. Fractions never count, nor do integers beyond these ranges.
#include <cstdint>
#include <limits>
#include <optional>

#include "settings/settings.hpp"

namespace orvanta::settings::detail {

inline std::optional<std::int64_t> as_int64(const json& v) {
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return {};
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    return {};
}

inline std::optional<std::uint64_t> as_uint64(const json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if (i >= 0) return static_cast<std::uint64_t>(i);
    }
    return {};
}

// The palette and stroke-width indexes: the low 32 bits when they are in
// range, 0 when not, `other` when the value is no unsigned integer.
inline std::uint64_t index_rule(const json* v, std::uint32_t last, std::uint64_t other) {
    if (!v) return other;
    auto u = as_uint64(*v);
    if (!u) return other;
    auto low = static_cast<std::uint32_t>(*u);
    return low <= last ? low : 0;
}

template <class Names>
bool is_one_of(const json& v, const Names& names) {
    if (!v.is_string()) return false;
    const auto& text = v.get_ref<const std::string&>();
    for (auto name : names) {
        if (text == name) return true;
    }
    return false;
}

}  // namespace orvanta::settings::detail
