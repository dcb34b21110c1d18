#pragma once
#include <cstdint>
#include <vector>

namespace orvanta {

// One monitor's picture: 4 bytes a pixel (red, green, blue, alpha), rows top
// to bottom, no padding between rows.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

}  // namespace orvanta
