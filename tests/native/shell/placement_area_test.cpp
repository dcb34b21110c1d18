// The work area a window is centred in, from what the window manager
// publishes: a panel's rows stay out of the monitor it is on, and only of
// that one where the manager says so per monitor.
#include "shell/placement_area.hpp"

#include <gtest/gtest.h>

namespace orvanta::shell {
namespace {

struct Case {
    const char* what;
    ScreenRect monitor;
    std::vector<ScreenRect> per_monitor;
    std::optional<ScreenRect> desktop;
    ScreenRect want;
};

const ScreenRect kLeft{0, 0, 1600, 900};
const ScreenRect kRight{1600, 0, 1600, 900};

const Case kCases[] = {
    {"a panel along the top of the only monitor", kLeft, {}, ScreenRect{0, 26, 1600, 874}, {0, 26, 1600, 874}},
    {"no window manager publishes anything", kLeft, {}, std::nullopt, kLeft},
    // One rectangle for two monitors: the right one's part of it.
    {"the desktop's area over two monitors", kRight, {}, ScreenRect{0, 30, 3200, 870}, {1600, 30, 1600, 870}},
    {"a desktop area off the monitor", kRight, {}, ScreenRect{0, 0, 1600, 900}, kRight},
    // The panel on the left monitor only: the right one keeps its rows.
    {"per-monitor areas before the desktop's", kRight, {{0, 30, 1600, 870}, {1600, 0, 1600, 900}},
     ScreenRect{0, 30, 3200, 870}, kRight},
    {"the per-monitor area on this monitor", kLeft, {{1600, 0, 1600, 900}, {0, 30, 1600, 840}}, std::nullopt,
     {0, 30, 1600, 840}},
    {"per-monitor areas none of which is on it", kRight, {{0, 30, 1600, 870}}, ScreenRect{0, 30, 3200, 870},
     {1600, 30, 1600, 870}},
};

TEST(WorkArea, IsThePartOfWhatTheManagerPublishesOnTheMonitor) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(work_area_on(c.monitor, c.per_monitor, c.desktop), c.want);
    }
}

}  // namespace
}  // namespace orvanta::shell
