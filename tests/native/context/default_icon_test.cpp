#include "context/default_icon.hpp"

#include <gtest/gtest.h>

#include <array>

namespace orvanta::context {
namespace {

std::array<int, 4> pixel(const WindowIcon& icon, int x, int y) {
    const auto* p = &icon.rgba[static_cast<std::size_t>((y * WindowIcon::kWidth + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

TEST(DefaultIconTest, VioletBadgeLighterSquareWhiteStroke) {
    const WindowIcon icon = make_default_icon();
    ASSERT_EQ(icon.rgba.size(), 4096u);

    // Rounded corners stay transparent.
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(pixel(icon, x, y)[3], 0) << x << "," << y;

    const auto badge = pixel(icon, 3, 16);
    EXPECT_EQ(badge[3], 255);
    EXPECT_GT(badge[2], badge[1] + 100);  // violet: blue and red well above green
    EXPECT_GT(badge[0], badge[1]);

    const auto square = pixel(icon, 22, 21);
    EXPECT_EQ(square[3], 255);
    EXPECT_GT(square[0] + square[1] + square[2], badge[0] + badge[1] + badge[2] + 200);
    EXPECT_NE(square, (std::array<int, 4>{255, 255, 255, 255}));

    int white = 0;
    for (int y = 0; y < WindowIcon::kHeight; ++y) {
        for (int x = 0; x < WindowIcon::kWidth; ++x) white += pixel(icon, x, y) == std::array<int, 4>{255, 255, 255, 255};
    }
    EXPECT_GT(white, 40);

    EXPECT_EQ(make_default_icon().rgba, icon.rgba);
}

}  // namespace
}  // namespace orvanta::context
