#include "system/screenshot_task.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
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

namespace {

// Enough for any burst of clicks in one second; a folder holding this many
// of one second's names is not ours to fill further.
constexpr int kNameAttempts = 100;

// "Orvanta_<time>.png", then "Orvanta_<time>-2.png" and on.
std::string numbered_name(const std::string& first, int number) {
    if (number == 1) return first;
    const std::string stem = first.substr(0, first.size() - 4);
    return fmt::format("{}-{}.png", stem, number);
}

struct NewFile {
    std::unique_ptr<BufferedFileWriter> writer;
    std::string path;
};

// A file of its own for this picture: a name already taken, by an earlier
// picture or by anything else (a link planted under the predictable name),
// is passed over rather than replaced or followed.
Result<NewFile> create_screenshot_file(int folder_fd, const std::string& folder, const std::string& first_name,
                                       mode_t mode) {
    for (int number = 1; number <= kNameAttempts; ++number) {
        const std::string name = numbered_name(first_name, number);
        std::string path = (std::filesystem::path(folder) / name).string();
        int error_number = 0;
        auto writer = BufferedFileWriter::create_new_in(folder_fd, name, path, mode, &error_number);
        if (writer) return NewFile{std::move(writer).value(), std::move(path)};
        if (error_number != EEXIST) return make_error(writer.error());
    }
    return make_error(fmt::format("Could not create a new file for the screenshot in {}: {} and the {} names after it "
                                  "are taken",
                                  folder, first_name, kNameAttempts - 1));
}

Result<OpenFolder> open_chosen_folder(const std::string& path) {
    if (auto made = create_dir_all(path); !made) return make_error(made.error());
    // The user's own folder may well be a link to elsewhere; that is followed.
    OpenFolder folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd() < 0) return make_error(fmt::format("Could not open the folder {}: {}", path, std::strerror(errno)));
    return folder;
}

}  // namespace

Result<std::string> capture_and_save_screenshot(const ResolvedFolder& folder, ScreenCapture& capture,
                                                ScreenshotClock& clock) {
    auto opened = folder.is_private_fallback ? open_private_folder(folder.path) : open_chosen_folder(folder.path);
    if (!opened) return make_error(opened.error());
    const OpenFolder open_folder = std::move(opened).value();

    auto monitors = capture.list_monitors();
    if (!monitors) return make_error(monitors.error());
    if (monitors->empty()) return make_error("Could not capture screen");
    auto image = capture.capture_monitor(monitors->front());
    if (!image) return make_error(image.error());

    // Nobody else may write in the private folder: its files are ours alone too.
    const mode_t mode = folder.is_private_fallback ? 0600 : 0666;
    auto file = create_screenshot_file(open_folder.fd(), folder.path, screenshot_file_name(clock.now()), mode);
    if (!file) return make_error(file.error());
    BufferedFileWriter& writer = *file->writer;
    Status encoded = encode_png(writer, *image);
    Status closed = encoded ? writer.close() : encoded;
    if (!closed) {
        // A truncated picture is worse than none: it looks saved.
        writer.discard();
        return make_error(closed.error());
    }
    return std::move(file->path);
}

}  // namespace orvanta
