#pragma once
// Capture in a Wayland session: wlr-screencopy where the compositor has it,
// else the desktop portal, else GNOME Shell's screenshot interface.
#include <string>
#include <vector>

#include "system/capture.hpp"
#include "system/capture_dbus.hpp"
#include "system/capture_wlr.hpp"

namespace orvanta {

// The part of a picture of the whole desktop that shows `monitor`: the
// D-Bus services return every monitor in one picture. Cropped only when the
// picture's size matches the monitors' bounding box; otherwise (a scaled
// desktop, unknown geometry) the whole picture is the best there is.
RgbaImage crop_to_monitor(RgbaImage whole, const std::vector<MonitorArea>& monitors, const MonitorArea& monitor);

class WaylandCapture final : public ScreenCapture {
public:
    WaylandCapture(std::string wayland_display, DbusCaptureOptions dbus);

    Result<std::vector<MonitorArea>> list_monitors() override;
    Result<RgbaImage> capture_monitor(const MonitorArea& monitor) override;

private:
    WlrScreencopyCapture wlr_;
    DbusCaptureOptions dbus_;
    std::vector<MonitorArea> outputs_;
};

}  // namespace orvanta
