#include "system/screenshot_task.hpp"

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "system/byte_writer.hpp"
#include "system/png.hpp"

namespace orvanta {

std::chrono::system_clock::time_point SystemScreenshotClock::now() { return std::chrono::system_clock::now(); }

std::string screenshot_file_name(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &utc);
    return fmt::format("Orvanta_{}.png", stamp);
}

Result<std::string> capture_and_save_screenshot(const ResolvedFolder& folder, ScreenCapture& capture,
                                                ScreenshotClock& clock, const std::function<void()>& captured) {
    std::optional<OpenFolder> private_folder;
    if (folder.is_private_fallback) {
        auto opened = open_private_folder(folder.path);
        if (!opened) return make_error(opened.error());
        private_folder.emplace(std::move(opened).value());
    } else if (auto made = create_dir_all(folder.path); !made) {
        return make_error(made.error());
    }
    auto monitors = capture.list_monitors();
    if (!monitors) return make_error(monitors.error());
    if (monitors->empty()) return make_error("Could not capture screen");
    auto image = capture.capture_monitor(monitors->front());
    if (!image) return make_error(image.error());
    if (captured) captured();

    const std::string name = screenshot_file_name(clock.now());
    const std::string path = (std::filesystem::path(folder.path) / name).string();
    auto writer = private_folder ? BufferedFileWriter::replace_in(private_folder->fd(), name, path)
                                 : BufferedFileWriter::create(path);
    if (!writer) return make_error(writer.error());
    Status encoded = encode_png(**writer, *image);
    Status closed = (*writer)->close();
    if (!encoded) return make_error(encoded.error());
    if (!closed) return make_error(closed.error());
    return path;
}

}  // namespace orvanta
