#include "system/capture.hpp"

#include <algorithm>
#include <cstdlib>

#include "system/capture_dbus.hpp"
#include "system/capture_wayland.hpp"
#include "system/capture_x11.hpp"

namespace orvanta {
namespace {

std::string env_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

}  // namespace

CaptureEnvironment CaptureEnvironment::from_process() {
    return CaptureEnvironment{env_or_empty("XDG_SESSION_TYPE"), env_or_empty("WAYLAND_DISPLAY"),
                              env_or_empty("DISPLAY")};
}

bool wants_wayland_capture(std::string_view session_type, std::string_view wayland_display) {
    if (session_type == "wayland") return true;
    std::string lower(wayland_display);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return lower.find("wayland") != std::string::npos;
}

std::unique_ptr<ScreenCapture> make_screen_capture(const CaptureEnvironment& env) {
    if (wants_wayland_capture(env.session_type, env.wayland_display)) {
        return std::make_unique<WaylandCapture>(env.wayland_display, DbusCaptureOptions{});
    }
    return std::make_unique<X11Capture>(env.x_display);
}

}  // namespace orvanta
