// Click on the overlay's camera button to a complete PNG in the screenshot
// folder, beside `import -window root` on the same screen. Run by
// run_click_to_file.sh, which starts the X server, the program and its
// folders.
//
//   click_to_file paint-root PICTURE.png
//       lays the picture on the root window (kept after this process ends)
//   click_to_file measure FOLDER RUNS IMPORT_RUNS
//       clicks the camera RUNS times; then times `import -window root`
//
// The toolbar is watched through a strip of the screen: it counts as hidden
// while the strip differs clearly from its look before the click, and as
// back once the strip matches that look again.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "system/png.hpp"
#include "root_picture.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

// The camera button and a strip across the toolbar, in the default
// horizontal layout at its default place.
// ORVANTA_BENCH_CAMERA_X moves the click for builds with another toolbar.
constexpr int kCameraX = 1023, kCameraY = 28;
constexpr int kStripX = 20, kStripY = 13, kStripW = 900, kStripH = 30;
constexpr auto kRunLimit = std::chrono::seconds(10);

struct Connection {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    Connection() {
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            std::fprintf(stderr, "no X server\n");
            std::exit(2);
        }
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    }
    ~Connection() { xcb_disconnect(c); }
};

std::vector<std::uint8_t> strip(Connection& x) {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        x.c, xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.screen->root, kStripX, kStripY, kStripW, kStripH, ~0u),
        nullptr);
    if (!reply) return {};
    const auto* data = xcb_get_image_data(reply);
    std::vector<std::uint8_t> out(data, data + xcb_get_image_data_length(reply));
    std::free(reply);
    return out;
}

// Mean absolute difference of the colour bytes, 0..255.
double difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 255;
    std::uint64_t sum = 0, n = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        for (int k = 0; k < 3; ++k) sum += static_cast<unsigned>(std::abs(a[i + k] - b[i + k]));
        n += 3;
    }
    return static_cast<double>(sum) / static_cast<double>(n);
}

void fake_input(Connection& x, std::uint8_t type, std::uint8_t detail, int px = 0, int py = 0) {
    xcb_test_fake_input(x.c, type, detail, XCB_CURRENT_TIME, x.screen->root, static_cast<std::int16_t>(px),
                        static_cast<std::int16_t>(py), 0);
    std::free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
}

// A PNG that ends with its IEND chunk has been written to the end.
std::optional<std::string> complete_png(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.rfind("Orvanta_", 0) != 0 || name.size() < 4 || name.substr(name.size() - 4) != ".png") continue;
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        std::uint8_t tail[12] = {};
        const bool read = ::fstat(fd, &st) == 0 && st.st_size >= 12 && ::pread(fd, tail, 12, st.st_size - 12) == 12;
        ::close(fd);
        static const std::uint8_t iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
        if (read && std::memcmp(tail, iend, 12) == 0) found = path;
    }
    ::closedir(dir);
    return found;
}

void remove_pngs(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        if (std::strncmp(e->d_name, "Orvanta_", 8) == 0) names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    for (const auto& n : names) ::unlink((folder + "/" + n).c_str());
}

struct Run {
    double to_hidden = NAN, hidden_for = NAN, to_file = NAN;
    bool toolbar_in_file = false;
};

// Whether the file's strip looks like the toolbar as it was shown.
bool shows_toolbar(const std::string& file, const std::vector<std::uint8_t>& shown) {
    auto image = orvanta::decode_png_file(file);
    if (!image || image->width < kStripX + kStripW || image->height < kStripY + kStripH) return false;
    std::vector<std::uint8_t> strip_of_file;
    strip_of_file.reserve(shown.size());
    for (int y = kStripY; y < kStripY + kStripH; ++y) {
        for (int x = kStripX; x < kStripX + kStripW; ++x) {
            const std::uint8_t* p = image->pixels.data() + (static_cast<std::size_t>(y) * image->width + x) * 4;
            strip_of_file.insert(strip_of_file.end(), {p[2], p[1], p[0], 0});  // as the server's BGRX
        }
    }
    return difference(shown, strip_of_file) < 4;
}

std::optional<Run> click_once(Connection& x, const std::string& folder) {
    remove_pngs(folder);
    const char* moved = std::getenv("ORVANTA_BENCH_CAMERA_X");
    fake_input(x, XCB_MOTION_NOTIFY, 0, moved ? std::atoi(moved) : kCameraX, kCameraY);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // hover styles settle
    const auto shown = strip(x);
    if (difference(shown, strip(x)) > 1) return std::nullopt;  // the screen is still changing

    const auto t0 = Clock::now();
    fake_input(x, XCB_BUTTON_PRESS, 1);
    fake_input(x, XCB_BUTTON_RELEASE, 1);
    Run run;
    std::optional<Clock::time_point> hidden_at;
    bool back = false, written = false;
    while (Clock::now() - t0 < kRunLimit && !(back && written)) {
        const auto now = Clock::now();
        const double diff = difference(shown, strip(x));
        if (!hidden_at && diff > 12) {
            hidden_at = now;
            run.to_hidden = Ms(now - t0).count();
                } else if (hidden_at && !back && diff < 2) {
            back = true;
            run.hidden_for = Ms(now - *hidden_at).count();
        }
        if (!written) {
            if (auto file = complete_png(folder)) {
                written = true;
                run.to_file = Ms(Clock::now() - t0).count();
                run.toolbar_in_file = shows_toolbar(*file, shown);
                        }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (!written) return std::nullopt;
    return run;
}

double timed_import(const std::string& out) {
    const char* argv[] = {"import", "-window", "root", out.c_str(), nullptr};
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "import", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return NAN;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return NAN;
    return Ms(Clock::now() - t0).count();
}

struct Figures {
    double best = NAN, median = NAN;
};

Figures figures(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double d) { return std::isnan(d); }), v.end());
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

void print(const char* what, const std::vector<double>& values) {
    const Figures f = figures(values);
    std::printf("%-34s best %7.1f ms   median %7.1f ms   (%zu runs)\n", what, f.best, f.median, values.size());
}

int paint_root(const char* picture) {
    auto image = orvanta::decode_png_file(picture);
    if (!image) {
        std::fprintf(stderr, "%s\n", image.error().c_str());
        return 2;
    }
    return orvanta::bench::paint_root(*image) ? 0 : 2;
}

int measure(const std::string& folder, int runs, int import_runs) {
    Connection x;
    std::vector<double> to_hidden, hidden_for, to_file, imports;
    int failed = 0, with_toolbar = 0;
    for (int i = 0; i < runs; ++i) {
        auto run = click_once(x, folder);
        if (!run) {
            ++failed;
            continue;
        }
        to_hidden.push_back(run->to_hidden);
        hidden_for.push_back(run->hidden_for);
        to_file.push_back(run->to_file);
        with_toolbar += run->toolbar_in_file ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const std::string out = folder + "/import.png";
    for (int i = 0; i < import_runs; ++i) imports.push_back(timed_import(out));
    ::unlink(out.c_str());
    remove_pngs(folder);

    print("click to toolbar hidden", to_hidden);
    print("toolbar hidden for", hidden_for);
    print("click to complete PNG", to_file);
    print("import -window root", imports);
    if (failed) std::printf("%d of %d clicks gave no file\n", failed, runs);
    std::printf("toolbar in %d of %zu pictures\n", with_toolbar, to_file.size());
    const Figures ours = figures(to_file), theirs = figures(imports);
    if (!std::isnan(ours.median) && !std::isnan(theirs.median)) {
        std::printf("click to file / import (median): %.2f\n", ours.median / theirs.median);
    }
    return failed == runs ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "paint-root" && argc == 3) return paint_root(argv[2]);
    if (mode == "measure" && argc == 5) return measure(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr, "usage: %s paint-root PICTURE.png | measure FOLDER RUNS IMPORT_RUNS\n", argv[0]);
    return 2;
}
