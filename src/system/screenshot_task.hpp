#pragma once
// Capturing the first monitor into a PNG file; the command's task around it
// (events, waiting, storing the folder) lives with the commands.
#include <chrono>
#include <string>
#include <string_view>

#include "system/capture.hpp"
#include "util/result.hpp"

namespace orvanta {


class ScreenshotClock {
public:
    virtual ~ScreenshotClock() = default;
    virtual void sleep_for(std::chrono::milliseconds duration) = 0;
    virtual std::chrono::system_clock::time_point now() = 0;
};

class SystemScreenshotClock final : public ScreenshotClock {
public:
    void sleep_for(std::chrono::milliseconds duration) override;
    std::chrono::system_clock::time_point now() override;
};

// "Orvanta_2026-03-07T14-05-09.png" for that instant in UTC.
std::string screenshot_file_name(std::chrono::system_clock::time_point when);

// Creates the folder, captures the first monitor and writes the PNG; the
// full path of the file, or an error text. Success means the whole file was
// written and closed.
Result<std::string> capture_and_save_screenshot(const std::string& folder, ScreenCapture& capture,
                                                ScreenshotClock& clock);

}  // namespace orvanta
