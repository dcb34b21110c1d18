#pragma once
// The screenshot task, free of any display: the ports carry the settings,
// the events to the overlay, the clock and the capture layer.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "system/capture.hpp"
#include "util/result.hpp"

namespace orvanta {

inline constexpr const char* kHideForScreenshotEvent = "hide_for_screenshot";
inline constexpr const char* kShowAfterScreenshotEvent = "show_after_screenshot";
inline constexpr std::chrono::milliseconds kScreenshotHideDelay{100};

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

struct ScreenshotPorts {
    // Loads the settings and resolves the folder; its error rejects the task.
    std::function<Result<std::string>()> resolve_folder;
    // Sends an event with a null payload to the window "main".
    std::function<Status(std::string_view event)> emit_to_main;
    // Loads the settings, sets `screenshot_folder` and writes the document.
    std::function<Status(const std::string& folder)> store_folder;
    ScreenCapture* capture = nullptr;
    ScreenshotClock* clock = nullptr;
};

// "Orvanta_2026-03-07T14-05-09.png" for that instant in UTC.
std::string screenshot_file_name(std::chrono::system_clock::time_point when);

// Creates the folder, captures the first monitor and writes the PNG; the
// full path of the file, or an error text. Success means the whole file was
// written and closed.
Result<std::string> capture_and_save_screenshot(const std::string& folder, ScreenCapture& capture,
                                                ScreenshotClock& clock);

// The whole task: the screenshot answer {"filepath", "success": true} or
// {"error", "success": false}, or an error text that rejects the command.
// Tasks run one at a time in the process, so two presses never race on one
// file name nor catch each other's hidden toolbar.
Result<nlohmann::json> take_screenshot_task(const ScreenshotPorts& ports);

}  // namespace orvanta
