// Capture of a full 1920 x 1080 X11 screen and its PNG encoding, without the
// 100 ms hide delay. Run under Xvfb through run_bench_capture.sh, which also
// times ImageMagick's `import -window root` on the same screen.
#include <cstdlib>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include "system/byte_writer.hpp"
#include "system/capture_x11.hpp"
#include "system/png.hpp"

namespace {

// Paints the root window with a desktop-like picture (flat areas, gradients,
// fine detail) and keeps it after this process ends, so that the timing of
// `import` afterwards sees the same screen.
bool paint_root_once() {
    static const bool painted = [] {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) return false;
        xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const std::uint16_t w = s->width_in_pixels, h = s->height_in_pixels;
        xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_create_pixmap(c, s->root_depth, pixmap, s->root, w, h);
        xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, pixmap, 0, nullptr);
        std::vector<std::uint32_t> row(w);
        unsigned noise = 12345;
        for (std::uint16_t y = 0; y < h; ++y) {
            for (std::uint16_t x = 0; x < w; ++x) {
                std::uint32_t px;
                if (y < 40) {
                    px = 0x202428;  // a panel
                } else if (x > 300 && x < 1500 && y > 120 && y < 900) {
                    // a "window" with text-like detail
                    noise = noise * 1103515245u + 12345u;
                    px = ((y / 18) % 2 == 0 && (noise >> 16) % 3 == 0) ? 0x1a1a1a : 0xfafafa;
                } else {
                    px = (static_cast<std::uint32_t>(x * 255 / w) << 16) | (static_cast<std::uint32_t>(y * 255 / h) << 8) | 0x80;
                }
                row[x] = px;
            }
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, w, 1, 0, static_cast<std::int16_t>(y), 0,
                          s->root_depth, w * 4, reinterpret_cast<const std::uint8_t*>(row.data()));
        }
        xcb_change_window_attributes(c, s->root, XCB_CW_BACK_PIXMAP, &pixmap);
        xcb_clear_area(c, 0, s->root, 0, 0, 0, 0);
        xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        xcb_disconnect(c);
        return true;
    }();
    return painted;
}

void BM_CaptureFirstMonitor(benchmark::State& state) {
    if (!paint_root_once()) return state.SkipWithError("no X server");
    orvanta::X11Capture capture;
    auto monitors = capture.list_monitors();
    if (!monitors || monitors->empty()) return state.SkipWithError("no monitor");
    for (auto _ : state) {
        auto img = capture.capture_monitor(monitors->front());
        if (!img) return state.SkipWithError(img.error().c_str());
        benchmark::DoNotOptimize(img->pixels.data());
    }
    state.counters["width"] = monitors->front().width;
    state.counters["height"] = monitors->front().height;
}
BENCHMARK(BM_CaptureFirstMonitor)->Unit(benchmark::kMillisecond);

void BM_EncodePng(benchmark::State& state) {
    if (!paint_root_once()) return state.SkipWithError("no X server");
    orvanta::X11Capture capture;
    auto monitors = capture.list_monitors();
    auto img = capture.capture_monitor(monitors->front());
    if (!img) return state.SkipWithError(img.error().c_str());
    std::size_t bytes = 0;
    for (auto _ : state) {
        orvanta::MemoryWriter out;
        if (!orvanta::encode_png(out, *img)) return state.SkipWithError("encoding failed");
        bytes = out.bytes().size();
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

// What a screenshot does after its wait: list, capture, encode, write, close.
void BM_CaptureAndSave(benchmark::State& state) {
    if (!paint_root_once()) return state.SkipWithError("no X server");
    const std::string path = "/tmp/orvanta-bench-capture-" + std::to_string(::getpid()) + ".png";
    for (auto _ : state) {
        orvanta::X11Capture capture;
        auto monitors = capture.list_monitors();
        if (!monitors || monitors->empty()) return state.SkipWithError("no monitor");
        auto img = capture.capture_monitor(monitors->front());
        if (!img) return state.SkipWithError(img.error().c_str());
        auto writer = orvanta::BufferedFileWriter::create(path);
        if (!writer || !orvanta::encode_png(**writer, *img) || !(*writer)->close()) {
            return state.SkipWithError("writing failed");
        }
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_CaptureAndSave)->Unit(benchmark::kMillisecond);

}  // namespace
