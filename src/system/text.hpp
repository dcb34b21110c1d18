#pragma once
// Paths travel to the pages and into settings.json as text; a file name that
// is not valid UTF-8 must still become a text that JSON can carry.
#include <string>
#include <string_view>

namespace orvanta {

bool is_valid_utf8(std::string_view bytes);

// Each maximal invalid sequence becomes one U+FFFD, as the usual lossy
// decoders do, so the same bytes always give the same text.
std::string lossy_utf8(std::string_view bytes);

}  // namespace orvanta
