#pragma once
// Version texts as the web service publishes them: dot-separated unsigned
// numbers. Anything else still compares, by text, so an unknown format is
// announced rather than silently hidden.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvanta::update_check {

std::optional<std::vector<std::uint64_t>> parse_version(std::string_view text);

// True when `fetched` names a later release than `running`.
bool is_newer_version(std::string_view fetched, std::string_view running);

}  // namespace orvanta::update_check
