#pragma once
// Small UTF-8 helpers shared by the base-URL check and version parsing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvanta::update_check::utf8 {

// Decodes the code point at `pos`; none for an ill-formed sequence
// (overlong forms, surrogates and values above U+10FFFF included).
// On success `length` holds the number of bytes consumed.
std::optional<char32_t> decode(std::string_view text, std::size_t pos, std::size_t& length);

bool is_valid(std::string_view text);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

}  // namespace orvanta::update_check::utf8
