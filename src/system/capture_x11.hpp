#pragma once
// Capture from the X server: RandR monitors, GetImage on the root window.
#include <cstddef>
#include <cstdint>
#include <string>

#include "system/capture.hpp"

struct xcb_connection_t;

namespace orvanta {

// How a ZPixmap image lays out its pixels: the server's pixmap format for
// the image's depth and the masks of its visual.
struct ZPixmapLayout {
    std::uint8_t bits_per_pixel = 32;
    std::uint8_t scanline_pad = 32;
    bool msb_first = false;
    std::uint32_t red_mask = 0xff0000;
    std::uint32_t green_mask = 0x00ff00;
    std::uint32_t blue_mask = 0x0000ff;
};

// RGBA from a ZPixmap of width x height pixels; alpha is always 255 (a
// screen has no transparency, and 32-bit visuals carry junk there).
Result<RgbaImage> convert_zpixmap(const std::uint8_t* data, std::size_t size, std::uint32_t width,
                                  std::uint32_t height, const ZPixmapLayout& layout);

class X11Capture final : public ScreenCapture {
public:
    // An empty name lets xcb read DISPLAY.
    explicit X11Capture(std::string display_name = {});
    ~X11Capture() override;
    X11Capture(const X11Capture&) = delete;
    X11Capture& operator=(const X11Capture&) = delete;

    // RandR 1.5 monitors, the primary one first; the whole root window
    // when the server has no monitor list.
    Result<std::vector<MonitorArea>> list_monitors() override;
    Result<RgbaImage> capture_monitor(const MonitorArea& monitor) override;

private:
    Status connect();

    std::string display_name_;
    xcb_connection_t* connection_ = nullptr;
    int screen_number_ = 0;
};

}  // namespace orvanta
