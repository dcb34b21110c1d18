#pragma once
#include <array>
#include <cstdint>

namespace orvanta::context {

// The windows' and tray's icon: 32 x 32, straight RGBA, 8 bits per channel,
// rows from top to bottom.
struct WindowIcon {
    static constexpr int kWidth = 32;
    static constexpr int kHeight = 32;
    std::array<std::uint8_t, kWidth * kHeight * 4> rgba;
};

WindowIcon make_default_icon();

}  // namespace orvanta::context
