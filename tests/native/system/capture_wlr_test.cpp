// wlr-screencopy capture: exact pixels against a small fake compositor, and
// a real headless sway where one is installed.
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wayland-server.h>

#include "system/capture_wlr.hpp"
#include "temp_dir.hpp"
#include "wlr-screencopy-unstable-v1-server-protocol.h"

extern char** environ;

namespace orvanta {
namespace {

using ::testing::HasSubstr;

struct FakeOutput {
    std::string name;
    std::int32_t x, y, width, height;
    std::uint8_t id;
};

// The picture a fake output shows: distinct in every row, column and output.
std::array<std::uint8_t, 3> fake_pixel(const FakeOutput& o, std::uint32_t x, std::uint32_t y) {
    return {static_cast<std::uint8_t>(x * 3 + o.id), static_cast<std::uint8_t>(y * 5),
            static_cast<std::uint8_t>((x + y) ^ o.id)};
}

struct CompositorOptions {
    std::uint32_t manager_version = 3;  // 0: no screencopy at all
    std::uint32_t format = WL_SHM_FORMAT_XRGB8888;
    std::uint32_t stride_padding = 12;
    bool y_invert = false;
    bool fail = false;
};

// A compositor of wl_shm, wl_output and the screencopy manager only, on its
// own thread and socket.
class FakeCompositor {
public:
    FakeCompositor(const std::string& socket_path, std::vector<FakeOutput> outputs, CompositorOptions options)
        : outputs_(std::move(outputs)), options_(options) {
        display_ = wl_display_create();
        wl_display_init_shm(display_);
        for (std::uint32_t f : {WL_SHM_FORMAT_XBGR8888, WL_SHM_FORMAT_ABGR8888, WL_SHM_FORMAT_BGR888}) {
            wl_display_add_shm_format(display_, f);
        }
        for (auto& o : outputs_) wl_global_create(display_, &wl_output_interface, 4, &o, bind_output);
        if (options_.manager_version > 0) {
            wl_global_create(display_, &zwlr_screencopy_manager_v1_interface, static_cast<int>(options_.manager_version),
                             this, bind_manager);
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, socket_path.c_str(), sizeof addr.sun_path - 1);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) std::abort();
        wl_display_add_socket_fd(display_, fd);
        thread_ = std::thread([this] {
            wl_event_loop* loop = wl_display_get_event_loop(display_);
            while (!stop_) {
                wl_event_loop_dispatch(loop, 20);
                wl_display_flush_clients(display_);
            }
        });
    }
    ~FakeCompositor() {
        stop_ = true;
        thread_.join();
        wl_display_destroy_clients(display_);
        wl_display_destroy(display_);
    }

private:
    struct Frame {
        FakeCompositor* owner;
        FakeOutput* output;
        std::uint32_t stride;
    };

    static void bind_output(wl_client* client, void* data, uint32_t version, uint32_t id) {
        auto* o = static_cast<FakeOutput*>(data);
        wl_resource* r = wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
        static const struct wl_output_interface impl = {[](wl_client*, wl_resource* res) { wl_resource_destroy(res); }};
        wl_resource_set_implementation(r, &impl, o, nullptr);
        wl_output_send_geometry(r, o->x, o->y, 300, 200, WL_OUTPUT_SUBPIXEL_UNKNOWN, "Maker", "Model",
                                WL_OUTPUT_TRANSFORM_NORMAL);
        wl_output_send_mode(r, WL_OUTPUT_MODE_PREFERRED, 999, 999, 60000);
        wl_output_send_mode(r, WL_OUTPUT_MODE_CURRENT, o->width, o->height, 60000);
        if (version >= 2) wl_output_send_scale(r, 1);
        if (version >= 4) wl_output_send_name(r, o->name.c_str());
        if (version >= 2) wl_output_send_done(r);
    }

    static void copy(wl_client*, wl_resource* frame_resource, wl_resource* buffer_resource) {
        auto* f = static_cast<Frame*>(wl_resource_get_user_data(frame_resource));
        const CompositorOptions& opt = f->owner->options_;
        wl_shm_buffer* shm = wl_shm_buffer_get(buffer_resource);
        if (opt.fail || !shm || wl_shm_buffer_get_stride(shm) != static_cast<int32_t>(f->stride) ||
            wl_shm_buffer_get_width(shm) != f->output->width || wl_shm_buffer_get_height(shm) != f->output->height ||
            wl_shm_buffer_get_format(shm) != opt.format) {
            zwlr_screencopy_frame_v1_send_failed(frame_resource);
            return;
        }
        wl_shm_buffer_begin_access(shm);
        auto* data = static_cast<std::uint8_t*>(wl_shm_buffer_get_data(shm));
        const bool bgr = opt.format == WL_SHM_FORMAT_XRGB8888;
        for (std::int32_t y = 0; y < f->output->height; ++y) {
            const std::int32_t row = opt.y_invert ? f->output->height - 1 - y : y;
            for (std::int32_t x = 0; x < f->output->width; ++x) {
                auto px = fake_pixel(*f->output, x, y);
                std::uint8_t* p = data + row * f->stride + x * 4;
                p[0] = bgr ? px[2] : px[0];
                p[1] = px[1];
                p[2] = bgr ? px[0] : px[2];
                p[3] = 0x33;
            }
        }
        wl_shm_buffer_end_access(shm);
        zwlr_screencopy_frame_v1_send_flags(frame_resource, opt.y_invert ? ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT : 0);
        zwlr_screencopy_frame_v1_send_ready(frame_resource, 0, 1, 0);
    }

    static void capture_output(wl_client* client, wl_resource* manager, uint32_t id, int32_t, wl_resource* output) {
        auto* self = static_cast<FakeCompositor*>(wl_resource_get_user_data(manager));
        wl_resource* r = wl_resource_create(client, &zwlr_screencopy_frame_v1_interface,
                                            wl_resource_get_version(manager), id);
        static const struct zwlr_screencopy_frame_v1_interface impl = {
            copy, [](wl_client*, wl_resource* res) { wl_resource_destroy(res); }, copy};
        auto* out = static_cast<FakeOutput*>(wl_resource_get_user_data(output));
        auto* frame = new Frame{self, out, static_cast<std::uint32_t>(out->width) * 4 + self->options_.stride_padding};
        wl_resource_set_implementation(r, &impl, frame, [](wl_resource* res) {
            delete static_cast<Frame*>(wl_resource_get_user_data(res));
        });
        // A format nobody can read comes first; the client must pick ours.
        zwlr_screencopy_frame_v1_send_buffer(r, WL_SHM_FORMAT_XRGB2101010, out->width, out->height, frame->stride);
        zwlr_screencopy_frame_v1_send_buffer(r, self->options_.format, out->width, out->height, frame->stride);
        if (wl_resource_get_version(r) >= 3) zwlr_screencopy_frame_v1_send_buffer_done(r);
    }

    static void bind_manager(wl_client* client, void* data, uint32_t version, uint32_t id) {
        wl_resource* r = wl_resource_create(client, &zwlr_screencopy_manager_v1_interface, static_cast<int>(version), id);
        static const struct zwlr_screencopy_manager_v1_interface impl = {
            capture_output,
            [](wl_client*, wl_resource*, uint32_t, int32_t, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
            [](wl_client*, wl_resource* res) { wl_resource_destroy(res); }};
        wl_resource_set_implementation(r, &impl, data, nullptr);
    }

    std::vector<FakeOutput> outputs_;
    CompositorOptions options_;
    wl_display* display_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

const std::vector<FakeOutput> kOutputs = {{"HDMI-A-1", 0, 0, 64, 48, 1}, {"DP-2", 64, 10, 41, 30, 2}};

void expect_output_picture(const RgbaImage& img, const FakeOutput& o) {
    ASSERT_EQ(img.width, static_cast<std::uint32_t>(o.width));
    ASSERT_EQ(img.height, static_cast<std::uint32_t>(o.height));
    int mismatches = 0;
    for (std::uint32_t y = 0; y < img.height; ++y) {
        for (std::uint32_t x = 0; x < img.width; ++x) {
            const auto e = fake_pixel(o, x, y);
            const std::uint8_t* p = img.pixels.data() + (y * img.width + x) * 4;
            if ((p[0] != e[0] || p[1] != e[1] || p[2] != e[2] || p[3] != 255) && ++mismatches <= 3) {
                ADD_FAILURE() << o.name << " pixel " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(WlrScreencopy, OutputsAreListedAndCapturedExactly) {
    struct Case {
        const char* what;
        CompositorOptions options;
    } cases[] = {
        {"v3 xrgb padded", {3, WL_SHM_FORMAT_XRGB8888, 12, false, false}},
        {"v1 xbgr flipped", {1, WL_SHM_FORMAT_XBGR8888, 0, true, false}},
        {"v2 abgr flipped padded", {2, WL_SHM_FORMAT_ABGR8888, 4, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        FakeCompositor compositor(tmp.sub("wl"), kOutputs, c.options);
        WlrScreencopyCapture capture(tmp.sub("wl"));
        EXPECT_TRUE(capture.has_screencopy());
        auto monitors = capture.list_monitors();
        ASSERT_TRUE(monitors) << monitors.error();
        ASSERT_EQ(monitors->size(), 2u);
        EXPECT_EQ((*monitors)[0].name, "HDMI-A-1");
        EXPECT_EQ((*monitors)[1].name, "DP-2");
        EXPECT_EQ((*monitors)[1].x, 64);
        EXPECT_EQ((*monitors)[1].y, 10);
        EXPECT_EQ((*monitors)[1].width, 41u);
        EXPECT_EQ((*monitors)[1].height, 30u);
        for (std::size_t i = 0; i < 2; ++i) {
            auto img = capture.capture_monitor((*monitors)[i]);
            ASSERT_TRUE(img) << img.error();
            expect_output_picture(*img, kOutputs[i]);
        }
    }
}

TEST(WlrScreencopy, FailuresAreErrors) {
    TempDir tmp;
    {
        FakeCompositor failing(tmp.sub("wl-fail"), kOutputs, {3, WL_SHM_FORMAT_XRGB8888, 0, false, true});
        WlrScreencopyCapture capture(tmp.sub("wl-fail"));
        auto monitors = capture.list_monitors();
        ASSERT_TRUE(monitors);
        auto img = capture.capture_monitor(monitors->front());
        ASSERT_FALSE(img);
        EXPECT_EQ(img.error(), "The Wayland compositor could not capture the screen");
        EXPECT_FALSE(capture.capture_monitor(MonitorArea{"unknown", 0, 0, 1, 1, false}));
    }
    {
        FakeCompositor plain(tmp.sub("wl-plain"), kOutputs, {0, WL_SHM_FORMAT_XRGB8888, 0, false, false});
        WlrScreencopyCapture capture(tmp.sub("wl-plain"));
        EXPECT_FALSE(capture.has_screencopy());
        auto monitors = capture.list_monitors();
        ASSERT_TRUE(monitors);
        EXPECT_EQ(monitors->size(), 2u);
        auto img = capture.capture_monitor(monitors->front());
        ASSERT_FALSE(img);
        EXPECT_EQ(img.error(), "The Wayland compositor offers no wlr-screencopy");
    }
    WlrScreencopyCapture nowhere(tmp.sub("no-socket"));
    auto monitors = nowhere.list_monitors();
    ASSERT_FALSE(monitors);
    EXPECT_THAT(monitors.error(), HasSubstr("Could not connect to the Wayland compositor"));
}

// ------------------------------------------------------------ real compositor

std::string find_program(const char* name) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const std::string p = std::string(dir) + "/" + name;
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
}

class HeadlessSway {
public:
    explicit HeadlessSway(const TempDir& tmp) {
        const std::string sway = find_program("sway");
        if (sway.empty() || find_program("swaybg").empty()) return;
        runtime_ = tmp.sub("runtime");
        std::filesystem::create_directories(runtime_);
        ::chmod(runtime_.c_str(), 0700);
        ::chmod(tmp.str().c_str(), 0755);
        tmp.write("sway.conf",
                  "output HEADLESS-1 resolution 320x200 position 0 0 bg #123456 solid_color\n"
                  "output HEADLESS-2 resolution 160x120 position 320 40 bg #fe8001 solid_color\n");
        ::chmod(tmp.sub("sway.conf").c_str(), 0644);
        std::vector<std::string> args;
        // sway refuses to run as root; as root it runs as nobody.
        if (::geteuid() == 0) {
            if (::chown(runtime_.c_str(), 65534, 65534) != 0) return;
            const std::string setpriv = find_program("setpriv");
            if (setpriv.empty()) return;
            args = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
        }
        args.insert(args.end(), {sway, "-c", tmp.sub("sway.conf")});
        std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime_, "WLR_BACKENDS=headless",
                                        "WLR_HEADLESS_OUTPUTS=2",       "WLR_RENDERER=pixman",
                                        "WLR_LIBINPUT_NO_DEVICES=1",    "HOME=" + tmp.str(),
                                        "PATH=/usr/bin:/bin"};
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, tmp.sub("sway.log").c_str(), O_WRONLY | O_CREAT, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 100 && pid_ > 0 && socket_.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(runtime_, ec)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) {
                    socket_ = entry.path().string();
                }
            }
        }
    }
    ~HeadlessSway() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    const std::string& socket() const { return socket_; }

private:
    std::string runtime_;
    std::string socket_;
    pid_t pid_ = -1;
};

bool all_pixels(const RgbaImage& img, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
        if (img.pixels[i] != r || img.pixels[i + 1] != g || img.pixels[i + 2] != b || img.pixels[i + 3] != 255) {
            return false;
        }
    }
    return !img.pixels.empty();
}

TEST(WlrScreencopy, HeadlessSwayOutputsShowTheirBackgrounds) {
    if (find_program("sway").empty() || find_program("swaybg").empty()) GTEST_SKIP() << "sway is not installed";
    TempDir tmp;
    HeadlessSway sway(tmp);
    ASSERT_FALSE(sway.socket().empty()) << "sway did not start; see its log in the test folder";
    WlrScreencopyCapture capture(sway.socket());
    ASSERT_TRUE(capture.has_screencopy());
    auto monitors = capture.list_monitors();
    ASSERT_TRUE(monitors) << monitors.error();
    ASSERT_EQ(monitors->size(), 2u);
    EXPECT_EQ((*monitors)[0].name, "HEADLESS-1");
    EXPECT_EQ((*monitors)[0].width, 320u);
    EXPECT_EQ((*monitors)[1].name, "HEADLESS-2");
    EXPECT_EQ((*monitors)[1].height, 120u);  // wlroots leaves wl_output positions at 0,0

    // swaybg paints a moment after the outputs appear.
    const struct {
        std::uint8_t r, g, b;
    } colours[] = {{0x12, 0x34, 0x56}, {0xfe, 0x80, 0x01}};
    for (std::size_t i = 0; i < 2; ++i) {
        Result<RgbaImage> img = make_error("not captured");
        for (int attempt = 0; attempt < 100; ++attempt) {
            img = capture.capture_monitor((*monitors)[i]);
            if (img && all_pixels(*img, colours[i].r, colours[i].g, colours[i].b)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(img) << img.error();
        EXPECT_EQ(img->width, (*monitors)[i].width);
        EXPECT_EQ(img->height, (*monitors)[i].height);
        EXPECT_TRUE(all_pixels(*img, colours[i].r, colours[i].g, colours[i].b))
            << "first pixel " << int(img->pixels[0]) << "," << int(img->pixels[1]) << "," << int(img->pixels[2]);
    }
}

}  // namespace
}  // namespace orvanta
