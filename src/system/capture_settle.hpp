#pragma once
// Waiting, before the screen is read, for a compositing manager to draw what
// the windows last drew. Kept apart: Xlib's macros must not meet our types.
#include <chrono>
#include <string>

namespace orvanta {

// How long the root window must stay undrawn, and how long the wait lasts at
// most on a screen that never stops changing.
inline constexpr std::chrono::milliseconds kCompositorQuiet{50};
inline constexpr std::chrono::milliseconds kCompositorWaitLongest{300};

// The time the wait goes by: the steady clock and poll(), or a clock a test
// moves itself.
class SettleClock {
public:
    virtual ~SettleClock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
    // Returns once `fd` has something to read (true) or `longest` has passed.
    virtual bool wait_readable(int fd, std::chrono::milliseconds longest) = 0;
};

SettleClock& steady_settle_clock();

// A compositing manager puts a window's new frame on the screen only when it
// gets to draw again, and says nothing when it has: this returns once it has
// drawn nothing on the root window for a moment, or after a bound on a screen
// that never stops changing. Returns at once when no compositing manager
// runs, since what a window drew is then on the screen already.
void wait_for_compositor(const std::string& display_name, int screen_number,
                         SettleClock& clock = steady_settle_clock());

}  // namespace orvanta
