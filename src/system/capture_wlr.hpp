#pragma once
// Capture through wlr-screencopy (wlroots compositors) into shared-memory
// buffers.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "system/capture.hpp"

namespace orvanta {

// RGBA from a wl_shm buffer of the given format, flipped when the frame says
// its rows are stored bottom up. Alpha is always 255.
Result<RgbaImage> convert_shm_frame(const std::uint8_t* data, std::size_t size, std::uint32_t format,
                                    std::uint32_t width, std::uint32_t height, std::uint32_t stride,
                                    bool y_invert);

class WlrScreencopyCapture final : public ScreenCapture {
public:
    // A display name or an absolute socket path; empty means WAYLAND_DISPLAY.
    explicit WlrScreencopyCapture(std::string display_name = {},
                                  std::chrono::milliseconds timeout = std::chrono::seconds(5));
    ~WlrScreencopyCapture() override;
    WlrScreencopyCapture(const WlrScreencopyCapture&) = delete;
    WlrScreencopyCapture& operator=(const WlrScreencopyCapture&) = delete;

    // The outputs in the compositor's order; listed also when the compositor
    // has no screencopy, so that other backends can use their geometry.
    Result<std::vector<MonitorArea>> list_monitors() override;
    Result<RgbaImage> capture_monitor(const MonitorArea& monitor) override;

    // Whether the compositor offers wlr-screencopy (connects if needed).
    bool has_screencopy();

    struct State;

private:
    Status connect();

    std::string display_name_;
    std::chrono::milliseconds timeout_;
    std::unique_ptr<State> state_;
};

}  // namespace orvanta
