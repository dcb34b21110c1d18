// Where two pictures of the same size differ, as a few boxes: the rows that
// changed, grouped into bands, each band as wide as its changes.
#pragma once

#include <cstdint>
#include <vector>

namespace orvanta::shell {

struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelBox&) const = default;
};

// Pictures of 32-bit pixels, `stride` bytes from one row to the next.
struct PixelRows {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Changed rows with at most this many unchanged rows between them join one
// band: a box a little too tall costs less than another box to paint.
inline constexpr int kBandGap = 16;

// The boxes, top to bottom, that hold every pixel in which `now` differs
// from `before`; none when they are equal. Both have the size of `now`.
std::vector<PixelBox> changed_boxes(const PixelRows& now, const PixelRows& before, int band_gap = kBandGap);

}  // namespace orvanta::shell
