// Holding a window on the rectangle it was given through every show: what
// to ask of the window manager, decided from where it put the window.
#pragma once

#include <optional>

namespace orvanta::shell {

// In physical pixels; the window's own area, without a frame.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect&) const = default;
};

enum class PlacementAsk {
    nothing,      // it holds, an answer is still due, or asking more is no use
    place,        // ask for the wanted position and size again
    full_screen,  // ask for full screen on the monitor that is the wanted rectangle
};

// Window managers differ after a map: one takes the asked rectangle, one
// shifts it by its frame or by where the window was last (and more on each
// show), one only takes a move sent once the window is mapped, one never
// places an ordinary window where it is asked. So the window is looked at
// once the manager has settled it, and asked again a few times; a window
// that is to cover a monitor then asks for full screen there, which every
// manager honours. Asking stops after that: the manager is not fought.
//
// Full screen is asked for only of a mapped window, at every show: a
// window mapped already full screen is stacked by some managers (xfwm4)
// with ordinary windows once it loses the focus, its state above dropped,
// where one made full screen after its map goes back above them.
class PlacementGuard {
public:
    static constexpr int kPlaceTries = 3;

    // The window is being shown to hold `wanted`; `covers_monitor` when that
    // is exactly one monitor's rectangle.
    void begin(ScreenRect wanted, bool covers_monitor);
    // The window was hidden: nothing is asked until the next show.
    void end() { active_ = false; }
    // Where the window is now, once the manager has been quiet for a while.
    PlacementAsk observe(ScreenRect now);

    bool active() const { return active_; }
    // What the current show holds the window to.
    std::optional<ScreenRect> wanted() const { return active_ ? std::optional(wanted_) : std::nullopt; }
    // The window is held full screen; the next look after a show asks for it again.
    bool asked_full_screen() const { return full_screen_; }
    bool full_screen_due() const { return active_ && full_screen_due_; }

private:
    ScreenRect wanted_;
    bool covers_monitor_ = false;
    bool active_ = false;
    bool full_screen_ = false;
    bool full_screen_due_ = false;  // asked at an earlier show: asked again once mapped
    int tries_ = 0;
};

}  // namespace orvanta::shell
