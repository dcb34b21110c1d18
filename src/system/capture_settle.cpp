#include "system/capture_settle.hpp"

#include <algorithm>
#include <chrono>
#include <poll.h>

#include <fmt/format.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace orvanta {

void wait_for_compositor(const std::string& display_name, int screen_number) {
    constexpr int kQuietMs = 50;
    constexpr auto kLongest = std::chrono::milliseconds(300);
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
    const auto give_up = std::chrono::steady_clock::now() + kLongest;
    for (;;) {
        bool drawn = false;
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == event_base + XDamageNotify) drawn = true;
        }
        if (drawn) {
            XDamageSubtract(dpy, damage, None, None);
            XSync(dpy, False);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd connection{ConnectionNumber(dpy), POLLIN, 0};
        if (!drawn && ::poll(&connection, 1, std::min<int>(kQuietMs, static_cast<int>(left.count()))) == 0) break;
    }
    XDamageDestroy(dpy, damage);
    XCloseDisplay(dpy);
}

}  // namespace orvanta
