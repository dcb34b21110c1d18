#pragma once
// Installed font families for the text tool, looked up once per process.
#include <optional>
#include <string>
#include <vector>

#include "lib/app_state.hpp"

namespace orvanta {

using FontFamilyCache = Guarded<std::optional<std::vector<std::string>>>;

// The families as found, made into the answer: invalid UTF-8 dropped,
// sorted in byte order, each once; the fallback families when none is left.
std::vector<std::string> finish_font_families(std::vector<std::string> found);

// The first family name of every font fontconfig knows, in its order.
std::vector<std::string> fontconfig_font_families();

// The cached list, or a new lookup stored in the cache. The cache lock is
// never held during the lookup.
std::vector<std::string> get_system_fonts(FontFamilyCache& cache);

}  // namespace orvanta
