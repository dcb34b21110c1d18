#pragma once
// Waiting, before the screen is read, for a compositing manager to draw what
// the windows last drew. Kept apart: Xlib's macros must not meet our types.
#include <string>

namespace orvanta {

// A compositing manager puts a window's new frame on the screen only when it
// gets to draw again, and says nothing when it has: this returns once it has
// drawn nothing on the root window for a moment, or after a bound on a screen
// that never stops changing. Returns at once when no compositing manager
// runs, since what a window drew is then on the screen already.
void wait_for_compositor(const std::string& display_name, int screen_number);

}  // namespace orvanta
