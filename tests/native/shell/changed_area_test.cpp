#include "shell/changed_area.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace orvanta::shell {
namespace {

// A picture of 32-bit pixels with padding at the end of every row, as image
// surfaces have; the padding may differ between pictures and never counts.
struct Picture {
    int width;
    int height;
    int stride;
    std::vector<std::uint8_t> bytes;

    Picture(int w, int h) : width(w), height(h), stride(w * 4 + 12), bytes(static_cast<std::size_t>(stride) * h, 0) {}

    void set(int x, int y, std::uint32_t value) {
        std::memcpy(bytes.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4, &value, 4);
    }
    void scribble_padding() {
        for (int y = 0; y < height; ++y) bytes[static_cast<std::size_t>(y) * stride + width * 4] = 0xAB;
    }
    PixelRows rows() const { return {bytes.data(), width, height, stride}; }
};

TEST(ChangedArea, EqualPicturesHaveNoBoxEvenWithOtherRowPadding) {
    Picture a(40, 30), b(40, 30);
    b.scribble_padding();
    EXPECT_TRUE(changed_boxes(a.rows(), b.rows()).empty());
}

TEST(ChangedArea, BoxesHoldEveryChangedPixelAndJoinRowsThatLieClose) {
    struct Change {
        int x, y;
    };
    struct Case {
        const char* what;
        std::vector<Change> changes;
        std::vector<PixelBox> boxes;
    };
    // Only the alpha byte of a changed pixel differs: a pixel turning
    // transparent or opaque is a change.
    const Case cases[] = {
        {"one pixel", {{5, 7}}, {{5, 7, 1, 1}}},
        {"corners of the picture", {{0, 0}, {99, 79}}, {{0, 0, 1, 1}, {99, 79, 1, 1}}},
        {"a diagonal within one band", {{10, 10}, {20, 14}, {30, 26}}, {{10, 10, 21, 17}}},
        {"rows exactly the gap apart still join", {{3, 2}, {60, 2 + kBandGap + 1}}, {{3, 2, 58, kBandGap + 2}}},
        {"rows further apart make two bands", {{3, 2}, {60, 2 + kBandGap + 2}}, {{3, 2, 1, 1}, {60, 2 + kBandGap + 2, 1, 1}}},
        {"first and last pixel of one row", {{0, 40}, {99, 40}}, {{0, 40, 100, 1}}},
    };
    for (const Case& c : cases) {
        Picture before(100, 80), now(100, 80);
        for (const Change& p : c.changes) now.set(p.x, p.y, 0xFF000000u);
        EXPECT_EQ(changed_boxes(now.rows(), before.rows()), c.boxes) << c.what;
    }
}

TEST(ChangedArea, ASinglePixelPictureAndAWhollyChangedOne) {
    Picture one(1, 1), other(1, 1);
    other.set(0, 0, 1);
    EXPECT_EQ(changed_boxes(other.rows(), one.rows()), (std::vector<PixelBox>{{0, 0, 1, 1}}));

    Picture clear(64, 48), full(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) full.set(x, y, 0x80402010u);
    EXPECT_EQ(changed_boxes(full.rows(), clear.rows()), (std::vector<PixelBox>{{0, 0, 64, 48}}));
}

}  // namespace
}  // namespace orvanta::shell
