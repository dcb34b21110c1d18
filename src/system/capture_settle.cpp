#include "system/capture_settle.hpp"

#include <algorithm>
#include <poll.h>

#include <fmt/format.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace orvanta {
namespace {

class SteadySettleClock final : public SettleClock {
public:
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
    bool wait_readable(int fd, std::chrono::milliseconds longest) override {
        pollfd connection{fd, POLLIN, 0};
        return ::poll(&connection, 1, static_cast<int>(longest.count())) > 0;
    }
};

}  // namespace

SettleClock& steady_settle_clock() {
    static SteadySettleClock clock;
    return clock;
}

void wait_for_compositor(const std::string& display_name, int screen_number, SettleClock& clock) {
    Display* dpy = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
    if (!dpy) return;
    const std::string selection = fmt::format("_NET_WM_CM_S{}", screen_number);
    int event_base = 0, error_base = 0;
    if (XGetSelectionOwner(dpy, XInternAtom(dpy, selection.c_str(), False)) == None ||
        !XDamageQueryExtension(dpy, &event_base, &error_base)) {
        XCloseDisplay(dpy);
        return;
    }
    const Damage damage = XDamageCreate(dpy, RootWindow(dpy, screen_number), XDamageReportNonEmpty);
    XSync(dpy, False);
    const auto began = clock.now();
    const auto give_up = began + kCompositorWaitLongest;
    auto last_drawn = began;
    for (;;) {
        bool drawn = false;
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == event_base + XDamageNotify) drawn = true;
        }
        const auto now = clock.now();
        if (drawn) {
            XDamageSubtract(dpy, damage, None, None);
            XSync(dpy, False);
            last_drawn = now;
        }
        const auto quiet_until = std::min(last_drawn + kCompositorQuiet, give_up);
        if (now >= quiet_until) break;
        // The sync may have queued the next events already; they are read first.
        if (XPending(dpy) == 0) {
            clock.wait_readable(ConnectionNumber(dpy),
                                std::chrono::ceil<std::chrono::milliseconds>(quiet_until - now));
        }
    }
    XDamageDestroy(dpy, damage);
    XCloseDisplay(dpy);
}

}  // namespace orvanta
