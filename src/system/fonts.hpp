#pragma once
// Installed font families for the text tool, looked up once per process.
#include <string>
#include <vector>

namespace orvanta {

// The families as found, made into the answer: invalid UTF-8 dropped,
// sorted in byte order, each once; the fallback families when none is left.
std::vector<std::string> finish_font_families(std::vector<std::string> found);

// The first family name of every font fontconfig knows, in its order.
std::vector<std::string> fontconfig_font_families();

}  // namespace orvanta
