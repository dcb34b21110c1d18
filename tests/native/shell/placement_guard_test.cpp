#include "shell/placement_guard.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace orvanta::shell {
namespace {

constexpr ScreenRect kMonitor{0, 0, 1600, 900};

// Where a window manager puts the window after each answer, and what the
// guard asks in turn.
struct Case {
    const char* name;
    bool covers_monitor;
    std::vector<ScreenRect> seen;
    std::vector<PlacementAsk> asked;
};

class PlacementGuardTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlacementGuardTest, AsksUntilTheWindowHoldsThenStops) {
    const Case& c = GetParam();
    PlacementGuard guard;
    guard.begin(kMonitor, c.covers_monitor);
    std::vector<PlacementAsk> asked;
    for (const ScreenRect& now : c.seen) asked.push_back(guard.observe(now));
    EXPECT_EQ(asked, c.asked);
}

using A = PlacementAsk;
constexpr ScreenRect kShifted{2, 20, 1600, 900};    // moved by a frame's title
constexpr ScreenRect kCascaded{32, 32, 1600, 900};  // where the manager puts every new window

INSTANTIATE_TEST_SUITE_P(
    Managers, PlacementGuardTest,
    ::testing::Values(
        Case{"held_at_once", true, {kMonitor, kMonitor}, {A::nothing, A::nothing}},
        Case{"moved_back_by_a_second_ask", true, {kShifted, kMonitor}, {A::place, A::nothing}},
        // Moved off again later: asked again, within the same few tries.
        Case{"moved_off_after_holding", true, {kShifted, kMonitor, kShifted, kMonitor}, {A::place, A::nothing, A::place, A::nothing}},
        Case{"never_placed_goes_full_screen_once", true,
             {kCascaded, kCascaded, kCascaded, kCascaded, kCascaded, kCascaded},
             {A::place, A::place, A::place, A::full_screen, A::nothing, A::nothing}},
        Case{"not_a_monitor_is_never_made_full_screen", false,
             {kCascaded, kCascaded, kCascaded, kCascaded, kCascaded}, {A::place, A::place, A::place, A::nothing, A::nothing}}),
    [](const auto& info) { return info.param.name; });

TEST(PlacementGuard, EveryShowStartsOverAndAHiddenWindowIsLeftAlone) {
    PlacementGuard guard;
    EXPECT_EQ(guard.observe(kShifted), PlacementAsk::nothing);  // never shown
    guard.begin(kMonitor, true);
    for (int i = 0; i < PlacementGuard::kPlaceTries; ++i) EXPECT_EQ(guard.observe(kShifted), PlacementAsk::place);
    guard.end();
    EXPECT_EQ(guard.observe(kShifted), PlacementAsk::nothing);
    // The next show has its tries again: the drift of each show is mended.
    guard.begin(kMonitor, true);
    EXPECT_EQ(guard.observe(kShifted), PlacementAsk::place);
}

// Asked for again at the first look after each show, once mapped, and not
// before: a window mapped full screen loses its place above on some managers.
TEST(PlacementGuard, FullScreenOnceAskedIsAskedAgainAfterEveryShowOfTheSameRectangle) {
    PlacementGuard guard;
    guard.begin(kMonitor, true);
    for (int i = 0; i < PlacementGuard::kPlaceTries; ++i) (void)guard.observe(kCascaded);
    ASSERT_EQ(guard.observe(kCascaded), PlacementAsk::full_screen);
    for (int show = 0; show < 3; ++show) {
        guard.end();
        EXPECT_EQ(guard.observe(kCascaded), PlacementAsk::nothing);  // hidden
        guard.begin(kMonitor, true);
        EXPECT_TRUE(guard.asked_full_screen());
        EXPECT_EQ(guard.observe(kCascaded), PlacementAsk::full_screen);
        EXPECT_EQ(guard.observe(kMonitor), PlacementAsk::nothing);
        EXPECT_EQ(guard.observe(kCascaded), PlacementAsk::nothing);
    }
    // Another rectangle (another monitor) starts with ordinary placement.
    guard.begin({1600, 0, 1600, 900}, true);
    EXPECT_FALSE(guard.asked_full_screen());
    EXPECT_EQ(guard.observe(kCascaded), PlacementAsk::place);
}

}  // namespace
}  // namespace orvanta::shell
