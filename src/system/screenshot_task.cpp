#include "system/screenshot_task.hpp"

#include <ctime>
#include <filesystem>
#include <thread>

#include <fmt/format.h>

#include "system/byte_writer.hpp"
#include "system/png.hpp"
#include "system/screenshot_folder.hpp"
#include "system/text.hpp"

namespace orvanta {

void SystemScreenshotClock::sleep_for(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

std::chrono::system_clock::time_point SystemScreenshotClock::now() { return std::chrono::system_clock::now(); }

std::string screenshot_file_name(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &utc);
    return fmt::format("Orvanta_{}.png", stamp);
}

Result<std::string> capture_and_save_screenshot(const std::string& folder, ScreenCapture& capture,
                                                ScreenshotClock& clock) {
    if (auto made = create_dir_all(folder); !made) return make_error(made.error());
    auto monitors = capture.list_monitors();
    if (!monitors) return make_error(monitors.error());
    if (monitors->empty()) return make_error("Could not capture screen");
    auto image = capture.capture_monitor(monitors->front());
    if (!image) return make_error(image.error());

    const std::string path = (std::filesystem::path(folder) / screenshot_file_name(clock.now())).string();
    auto writer = BufferedFileWriter::create(path);
    if (!writer) return make_error(writer.error());
    Status encoded = encode_png(**writer, *image);
    Status closed = (*writer)->close();
    if (!encoded) return make_error(encoded.error());
    if (!closed) return make_error(closed.error());
    return path;
}

}  // namespace orvanta
