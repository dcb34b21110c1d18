// X11 capture against a real X server (run under xvfb-run): a window of known
// pixels is placed on the screen and must come back exactly.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <fmt/format.h>

#include "system/capture_settle.hpp"
#include "system/capture_x11.hpp"

namespace orvanta {
namespace {

using ::testing::HasSubstr;

struct Rgb {
    std::uint8_t r, g, b;
};

// Colours that every depth under test can show exactly.
const Rgb kPattern[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255},
                        {0, 0, 0},   {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
const Rgb kDeepPattern[] = {{0x12, 0x34, 0x56}, {0xfe, 0x01, 0x80}, {0x00, 0x7f, 0xff}, {0xc0, 0xff, 0x33}};

class XServer : public ::testing::Test {
protected:
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    const xcb_visualtype_t* visual = nullptr;
    std::vector<xcb_window_t> windows;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (run through ctest)";
        c = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(c), 0);
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem > 0; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == screen->root_visual) visual = v.data;
            }
        }
        ASSERT_NE(visual, nullptr);
    }
    void TearDown() override {
        if (!c) return;
        for (auto w : windows) xcb_destroy_window(c, w);
        sync();
        xcb_disconnect(c);
    }
    void sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    bool true_colour() const { return visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR; }

    std::uint32_t pixel_of(Rgb rgb) const {
        const auto place = [](std::uint8_t v, std::uint32_t mask) {
            const int shift = __builtin_ctz(mask);
            const std::uint32_t max = mask >> shift;
            return ((static_cast<std::uint32_t>(v) * max + 127) / 255) << shift;
        };
        return place(rgb.r, visual->red_mask) | place(rgb.g, visual->green_mask) | place(rgb.b, visual->blue_mask);
    }

    // An override-redirect window whose background is a pixmap of vertical
    // stripes, one pixel wide, cycling through `colours`: the server paints it
    // on map, with no window manager or expose handling involved.
    template <std::size_t N>
    void show_stripes(std::int16_t x, std::int16_t y, std::uint16_t w, std::uint16_t h, const Rgb (&colours)[N]) {
        xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, w, h);
        xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, pixmap, 0, nullptr);
        for (std::uint16_t col = 0; col < w; ++col) {
            const std::uint32_t fg = pixel_of(colours[(col + (col / N)) % N]);
            xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &fg);
            xcb_rectangle_t r{static_cast<std::int16_t>(col), 0, 1, static_cast<std::uint16_t>(h / 2)};
            xcb_poly_fill_rectangle(c, pixmap, gc, 1, &r);
            const std::uint32_t fg2 = pixel_of(colours[(col + 1) % N]);
            xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &fg2);
            xcb_rectangle_t r2{static_cast<std::int16_t>(col), static_cast<std::int16_t>(h / 2), 1,
                               static_cast<std::uint16_t>(h - h / 2)};
            xcb_poly_fill_rectangle(c, pixmap, gc, 1, &r2);
        }
        xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t values[] = {pixmap, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, x, y, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, window);
        xcb_free_gc(c, gc);
        xcb_free_pixmap(c, pixmap);
        windows.push_back(window);
        sync();
    }

    template <std::size_t N>
    Rgb expected_at(std::uint32_t col, std::uint32_t row, std::uint16_t h, const Rgb (&colours)[N]) const {
        return row < h / 2u ? colours[(col + (col / N)) % N] : colours[(col + 1) % N];
    }

    template <std::size_t N>
    void expect_stripes(const RgbaImage& img, std::uint32_t left, std::uint32_t top, std::uint16_t w, std::uint16_t h,
                        const Rgb (&colours)[N]) {
        int mismatches = 0;
        for (std::uint32_t row = 0; row < h; ++row) {
            for (std::uint32_t col = 0; col < w; ++col) {
                const std::uint8_t* p = img.pixels.data() + ((top + row) * img.width + left + col) * 4;
                const Rgb e = expected_at(col, row, h, colours);
                if (p[0] != e.r || p[1] != e.g || p[2] != e.b || p[3] != 255) {
                    if (++mismatches <= 5) {
                        ADD_FAILURE() << "pixel " << col << "," << row << " is " << int(p[0]) << "," << int(p[1])
                                      << "," << int(p[2]) << "," << int(p[3]) << " not " << int(e.r) << ","
                                      << int(e.g) << "," << int(e.b);
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }

    // Through the xrandr tool: libxcb 1.15 mis-sizes a SetMonitor request
    // without outputs.
    void set_monitor(const char* name, int x, int y, int w, int h, bool primary) {
        const std::string cmd = fmt::format("xrandr --setmonitor {}{} {}/{}x{}/{}+{}+{} none", primary ? "*" : "",
                                            name, w, w / 4, h, h / 4, x, y);
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    void delete_monitor(const char* name) {
        const std::string cmd = fmt::format("xrandr --delmonitor {}", name);
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
};

TEST_F(XServer, WholeScreenComesBackExactlyWithOpaqueAlpha) {
    if (!true_colour()) GTEST_SKIP() << "colour-mapped screen";
    show_stripes(40, 30, 37, 21, kPattern);
    if (screen->root_depth >= 24) show_stripes(200, 100, 16, 8, kDeepPattern);

    X11Capture capture;
    auto monitors = capture.list_monitors();
    ASSERT_TRUE(monitors) << monitors.error();
    ASSERT_FALSE(monitors->empty());
    const MonitorArea whole{"all", 0, 0, screen->width_in_pixels, screen->height_in_pixels, false};
    auto img = capture.capture_monitor(whole);
    ASSERT_TRUE(img) << img.error();
    ASSERT_EQ(img->width, screen->width_in_pixels);
    ASSERT_EQ(img->height, screen->height_in_pixels);
    ASSERT_EQ(img->pixels.size(), std::size_t{img->width} * img->height * 4);
    expect_stripes(*img, 40, 30, 37, 21, kPattern);
    if (screen->root_depth >= 24) expect_stripes(*img, 200, 100, 16, 8, kDeepPattern);
}

TEST_F(XServer, SecondMonitorIsCapturedAtItsOffsetWithOddWidth) {
    if (!true_colour()) GTEST_SKIP() << "colour-mapped screen";
    set_monitor("ORVANTA-LEFT", 0, 0, 600, 400, false);
    set_monitor("ORVANTA-RIGHT", 601, 103, 333, 211, true);
    show_stripes(611, 113, 51, 33, kPattern);

    X11Capture capture;
    auto monitors = capture.list_monitors();
    delete_monitor("ORVANTA-LEFT");
    delete_monitor("ORVANTA-RIGHT");
    ASSERT_TRUE(monitors) << monitors.error();
    ASSERT_GE(monitors->size(), 2u);
    // The primary monitor is listed first, so it is the one a screenshot takes.
    const MonitorArea& first = monitors->front();
    EXPECT_EQ(first.name, "ORVANTA-RIGHT");
    EXPECT_TRUE(first.primary);
    EXPECT_EQ(first.x, 601);
    EXPECT_EQ(first.y, 103);
    EXPECT_EQ(first.width, 333u);
    EXPECT_EQ(first.height, 211u);

    auto img = capture.capture_monitor(first);
    ASSERT_TRUE(img) << img.error();
    ASSERT_EQ(img->width, 333u);
    ASSERT_EQ(img->height, 211u);
    expect_stripes(*img, 10, 10, 51, 33, kPattern);
}

TEST_F(XServer, MonitorPastTheScreenEdgeIsClipped) {
    if (!true_colour()) GTEST_SKIP() << "colour-mapped screen";
    X11Capture capture;
    const std::int32_t w = screen->width_in_pixels;
    auto img = capture.capture_monitor(MonitorArea{"wide", w - 10, 0, 50, 20, false});
    ASSERT_TRUE(img) << img.error();
    EXPECT_EQ(img->width, 10u);
    EXPECT_EQ(img->height, 20u);
    auto outside = capture.capture_monitor(MonitorArea{"away", w + 5, 0, 50, 20, false});
    ASSERT_FALSE(outside);
    EXPECT_THAT(outside.error(), HasSubstr("outside the screen"));
}

TEST_F(XServer, ColourMappedScreenIsAnUnsupportedFormat) {
    if (true_colour()) GTEST_SKIP() << "true-colour screen";
    X11Capture capture;
    auto monitors = capture.list_monitors();
    ASSERT_TRUE(monitors) << monitors.error();
    auto img = capture.capture_monitor(monitors->front());
    ASSERT_FALSE(img);
    EXPECT_THAT(img.error(), HasSubstr("Unsupported screen pixel format"));
}

}  // namespace
}  // namespace orvanta

namespace orvanta {
namespace {

using std::chrono::milliseconds;

// A stand-in compositing manager that draws on the root window at the times
// of its script, and the clock of the wait: time moves only while the wait
// waits, and a draw due within a wait happens then, so the outcome is the
// same however the machine schedules this test.
class ScriptedCompositor : public SettleClock {
public:
    ScriptedCompositor(xcb_connection_t* c, xcb_window_t root, std::vector<int> draw_times_ms)
        : c_(c), root_(root), script_(std::move(draw_times_ms)) {
        gc_ = xcb_generate_id(c_);
        const std::uint32_t subwindows = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
        xcb_create_gc(c_, gc_, root_, XCB_GC_SUBWINDOW_MODE, &subwindows);
    }
    ~ScriptedCompositor() override { xcb_free_gc(c_, gc_); }

    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::time_point{} + elapsed_; }

    bool wait_readable(int fd, milliseconds longest) override {
        ++waits_;
        if (readable(fd, 0)) return true;
        if (drawn_ < script_.size() && milliseconds(script_[drawn_]) <= elapsed_ + longest) {
            elapsed_ = milliseconds(script_[drawn_]);
            const xcb_rectangle_t area{static_cast<std::int16_t>(drawn_ % 64), 0, 4, 4};
            xcb_poly_fill_rectangle(c_, root_, gc_, 1, &area);
            std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
            ++drawn_;
            // The server has drawn: its damage report is on its way to the
            // waiting connection.
            if (readable(fd, 10000)) return true;
            ADD_FAILURE() << "a draw on the root window brought the wait no damage report";
            return false;
        }
        elapsed_ += longest;
        return false;
    }

    int elapsed_ms() const { return static_cast<int>(elapsed_.count()); }
    std::size_t draws() const { return drawn_; }
    int waits() const { return waits_; }

private:
    static bool readable(int fd, int timeout_ms) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, timeout_ms) > 0;
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_gcontext_t gc_ = 0;
    std::vector<int> script_;
    std::size_t drawn_ = 0;
    milliseconds elapsed_{0};
    int waits_ = 0;
};

std::vector<int> every(int step_ms, int until_ms) {
    std::vector<int> times;
    for (int t = step_ms; t <= until_ms; t += step_ms) times.push_back(t);
    return times;
}

TEST_F(XServer, TheScreenIsReadOnlyOnceACompositingManagerHasStoppedDrawing) {
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen("_NET_WM_CM_S0"), "_NET_WM_CM_S0"), nullptr);
    ASSERT_NE(atom, nullptr);
    const xcb_window_t owner = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    windows.push_back(owner);
    xcb_set_selection_owner(c, owner, atom->atom, XCB_CURRENT_TIME);
    std::free(atom);
    sync();

    const int quiet = static_cast<int>(kCompositorQuiet.count());
    const int longest = static_cast<int>(kCompositorWaitLongest.count());
    struct Case {
        const char* what;
        std::vector<int> draws_ms;
        int ends_at_ms;
        std::size_t draws_before_the_end;
    };
    const Case cases[] = {
        {"nothing draws", {}, quiet, 0},
        {"twelve draws 15 ms apart", every(15, 180), 180 + quiet, 12},
        {"a pause longer than the quiet time", {15, 30, 30 + quiet + 20}, 30 + quiet, 2},
        {"drawing that never stops", every(15, 2 * longest), longest, longest / 15},
        {"a last draw just before the bound", every(20, longest - 20), longest, (longest - 20) / 20},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ScriptedCompositor compositor(c, screen->root, test.draws_ms);
        wait_for_compositor("", 0, compositor);
        EXPECT_EQ(compositor.elapsed_ms(), test.ends_at_ms);
        EXPECT_EQ(compositor.draws(), test.draws_before_the_end);
    }
}

TEST_F(XServer, WithoutACompositingManagerTheScreenIsReadAtOnce) {
    ScriptedCompositor compositor(c, screen->root, every(15, 180));
    wait_for_compositor("", 0, compositor);
    EXPECT_EQ(compositor.waits(), 0);
}

}  // namespace
}  // namespace orvanta
