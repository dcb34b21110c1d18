#pragma once
// Capturing the first monitor into a PNG file; the command's task around it
// (events, waiting, storing the folder) lives with the commands.
#include <chrono>
#include <string>

#include "system/capture.hpp"
#include "system/screenshot_folder.hpp"
#include "util/result.hpp"

namespace orvanta {

class ScreenshotClock {
public:
    virtual ~ScreenshotClock() = default;
    virtual std::chrono::system_clock::time_point now() = 0;
};

class SystemScreenshotClock final : public ScreenshotClock {
public:
    std::chrono::system_clock::time_point now() override;
};

// "Orvanta_2026-03-07T14-05-09.png" for that instant in UTC.
std::string screenshot_file_name(std::chrono::system_clock::time_point when);

// Creates the folder, captures the first monitor and writes the PNG; the
// full path of the file, or an error text. Success means the whole file was
// written and closed. Every picture is a new file: when its name is taken
// it is numbered ("-2", "-3" ...). A file whose writing failed is removed.
// In the private fallback folder the file is for this user only.
Result<std::string> capture_and_save_screenshot(const ResolvedFolder& folder, ScreenCapture& capture,
                                                ScreenshotClock& clock);

}  // namespace orvanta
