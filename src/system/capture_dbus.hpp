#pragma once
// Capture through the desktop's D-Bus screenshot services: the desktop
// portal, and GNOME Shell's own interface where the portal is missing.
#include <chrono>
#include <string>

#include "system/image.hpp"
#include "util/result.hpp"

namespace orvanta {

struct DbusCaptureOptions {
    std::string bus_address;  // empty: the session bus
    // The portal may ask the user first, so the wait is generous.
    std::chrono::milliseconds timeout = std::chrono::minutes(2);
};

// org.freedesktop.portal.Screenshot, not interactive. The Response is taken
// only from the connection that answered the call and only on the request
// path it belongs to. `service_missing` is set when no portal (or no
// screenshot interface) is there, so another service may be tried.
Result<RgbaImage> capture_with_portal(const DbusCaptureOptions& options, bool* service_missing = nullptr);

// org.gnome.Shell.Screenshot, writing into a private temporary folder that
// is removed again.
Result<RgbaImage> capture_with_gnome_shell(const DbusCaptureOptions& options, bool* service_missing = nullptr);

}  // namespace orvanta
