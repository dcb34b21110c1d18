#pragma once
// The screen-capture layer: lists the monitors and captures one of them.
// Which backend serves depends on the session (X server, or the Wayland
// compositor's own services); callers only see monitors and pictures.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "system/image.hpp"
#include "util/result.hpp"

namespace orvanta {

struct MonitorArea {
    std::string name;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool primary = false;
};

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // In the order callers should prefer them: the first entry is the one a
    // screenshot takes.
    virtual Result<std::vector<MonitorArea>> list_monitors() = 0;
    virtual Result<RgbaImage> capture_monitor(const MonitorArea& monitor) = 0;
};

struct CaptureEnvironment {
    std::string session_type;     // XDG_SESSION_TYPE
    std::string wayland_display;  // WAYLAND_DISPLAY
    std::string x_display;        // DISPLAY; empty lets xcb read it

    static CaptureEnvironment from_process();
};

// Wayland when the session says so exactly, or when the display name mentions
// it in any case ("wayland-0", "WAYLAND-1").
bool wants_wayland_capture(std::string_view session_type, std::string_view wayland_display);

std::unique_ptr<ScreenCapture> make_screen_capture(const CaptureEnvironment& env);

}  // namespace orvanta
