// Where two frames differ: the changed rows, grouped into bands of boxes.
#include "shell/changed_area.hpp"

#include <algorithm>
#include <cstring>

namespace orvanta::shell {

std::vector<PixelBox> changed_boxes(const PixelRows& now, const PixelRows& before, int band_gap) {
    std::vector<PixelBox> boxes;
    const auto row_bytes = static_cast<std::size_t>(now.width) * 4;
    int top = -1;
    int bottom = -1;
    int left = 0;
    int right = 0;
    auto close_band = [&] {
        if (top >= 0) boxes.push_back({left, top, right - left + 1, bottom - top + 1});
        top = -1;
    };
    for (int y = 0; y < now.height; ++y) {
        const std::uint8_t* a = now.data + static_cast<std::ptrdiff_t>(y) * now.stride;
        const std::uint8_t* b = before.data + static_cast<std::ptrdiff_t>(y) * before.stride;
        if (std::memcmp(a, b, row_bytes) == 0) continue;
        // Pixels are compared whole; memcpy keeps the reads aligned-agnostic.
        auto pixel = [](const std::uint8_t* row, int x) {
            std::uint32_t v;
            std::memcpy(&v, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
            return v;
        };
        int l = 0;
        while (pixel(a, l) == pixel(b, l)) ++l;
        int r = now.width - 1;
        while (pixel(a, r) == pixel(b, r)) --r;
        if (top >= 0 && y - bottom - 1 > band_gap) close_band();
        if (top < 0) {
            top = y;
            left = l;
            right = r;
        } else {
            left = std::min(left, l);
            right = std::max(right, r);
        }
        bottom = y;
    }
    close_band();
    return boxes;
}

}  // namespace orvanta::shell
