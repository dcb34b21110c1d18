// What to ask of the window manager next, from where it put a window.
#include "shell/placement_guard.hpp"

namespace orvanta::shell {

void PlacementGuard::begin(ScreenRect wanted, bool covers_monitor) {
    // A window once made full screen stays so through hides and shows: the
    // manager that needed it will not place the window at the next show either.
    if (full_screen_ && wanted == wanted_) {
        active_ = true;
        full_screen_due_ = true;
        return;
    }
    wanted_ = wanted;
    covers_monitor_ = covers_monitor;
    active_ = true;
    full_screen_ = false;
    tries_ = 0;
}

PlacementAsk PlacementGuard::observe(ScreenRect now) {
    if (active_ && full_screen_due_) {
        full_screen_due_ = false;
        return PlacementAsk::full_screen;
    }
    if (!active_ || now == wanted_ || full_screen_) return PlacementAsk::nothing;
    if (tries_ < kPlaceTries) {
        ++tries_;
        return PlacementAsk::place;
    }
    if (!covers_monitor_) return PlacementAsk::nothing;
    full_screen_ = true;
    return PlacementAsk::full_screen;
}

}  // namespace orvanta::shell
