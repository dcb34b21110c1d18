// The work area a window is centred in: the part of a monitor that the
// window manager keeps clear of panels and docks.
#pragma once

#include <optional>
#include <vector>

#include "shell/placement_guard.hpp"

namespace orvanta::shell {

// What the window manager publishes for the current desktop, in the same
// pixels as `monitor`: one area per monitor where it says so
// (_GTK_WORKAREAS_D<n>), and the whole desktop's one (_NET_WORKAREA). The
// area of the published ones that lies on the monitor; the monitor where
// none does. Read from the manager, not from GDK, which leaves out the
// panels of a monitor that a window of ours covers full screen.
ScreenRect work_area_on(const ScreenRect& monitor, const std::vector<ScreenRect>& per_monitor,
                        const std::optional<ScreenRect>& desktop);

}  // namespace orvanta::shell
