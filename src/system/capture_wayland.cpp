#include "system/capture_wayland.hpp"

#include <algorithm>
#include <cstring>

namespace orvanta {

RgbaImage crop_to_monitor(RgbaImage whole, const std::vector<MonitorArea>& monitors, const MonitorArea& monitor) {
    if (monitors.size() < 2 || monitor.width == 0 || monitor.height == 0) return whole;
    std::int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (const auto& m : monitors) {
        left = std::min<std::int64_t>(left, m.x);
        top = std::min<std::int64_t>(top, m.y);
        right = std::max<std::int64_t>(right, std::int64_t{m.x} + m.width);
        bottom = std::max<std::int64_t>(bottom, std::int64_t{m.y} + m.height);
    }
    if (right - left != whole.width || bottom - top != whole.height) return whole;
    const std::int64_t x0 = monitor.x - left, y0 = monitor.y - top;
    if (x0 < 0 || y0 < 0 || x0 + monitor.width > whole.width || y0 + monitor.height > whole.height) return whole;
    RgbaImage part;
    part.width = monitor.width;
    part.height = monitor.height;
    part.pixels.resize(static_cast<std::size_t>(part.width) * part.height * 4);
    for (std::uint32_t y = 0; y < part.height; ++y) {
        std::memcpy(part.pixels.data() + static_cast<std::size_t>(y) * part.width * 4,
                    whole.pixels.data() + ((static_cast<std::size_t>(y0) + y) * whole.width + x0) * 4,
                    static_cast<std::size_t>(part.width) * 4);
    }
    return part;
}

WaylandCapture::WaylandCapture(std::string wayland_display, DbusCaptureOptions dbus)
    : wlr_(std::move(wayland_display)), dbus_(std::move(dbus)) {}

Result<std::vector<MonitorArea>> WaylandCapture::list_monitors() {
    auto outputs = wlr_.list_monitors();
    if (outputs && !outputs->empty()) {
        outputs_ = *outputs;
        return outputs_;
    }
    if (wlr_.has_screencopy()) return outputs;
    // Without a monitor list of its own, the portal's picture stands for the
    // whole desktop.
    outputs_.clear();
    return std::vector<MonitorArea>{MonitorArea{"desktop", 0, 0, 0, 0, true}};
}

Result<RgbaImage> WaylandCapture::capture_monitor(const MonitorArea& monitor) {
    if (wlr_.has_screencopy()) return wlr_.capture_monitor(monitor);
    bool missing = false;
    auto picture = capture_with_portal(dbus_, &missing);
    if (!picture && missing) {
        bool shell_missing = false;
        auto shell = capture_with_gnome_shell(dbus_, &shell_missing);
        if (shell || !shell_missing) picture = std::move(shell);
    }
    if (!picture) return picture;
    return crop_to_monitor(std::move(picture.value()), outputs_, monitor);
}

}  // namespace orvanta
