#pragma once
// Turning settings.json bytes into a JSON value and back, with the error
// texts the commands hand to the pages.
#include <string>
#include <string_view>

#include "settings/settings.hpp"

namespace orvanta::settings::detail {

bool is_valid_utf8(std::string_view bytes);

// The reader's description followed by " at line L column C", or the
// description alone when the reader gives no position.
Result<json> parse_settings_text(std::string_view text);

// Levels of arrays and objects; a scalar is 0. Stops counting past `limit`.
int nesting_depth(const json& value, int limit);

}  // namespace orvanta::settings::detail
