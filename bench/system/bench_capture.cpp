// Capture of a full 1920 x 1080 X11 screen and its PNG encoding, without the
// wait for the overlay. Run under Xvfb through run_bench_capture.sh, which
// also times ImageMagick's `import -window root` on the same screen.
#include <cstdlib>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "system/byte_writer.hpp"
#include "system/capture_x11.hpp"
#include "system/png.hpp"
#include "root_picture.hpp"

namespace {

// The desktop of ORVANTA_BENCH_DESKTOP (make_desktop.sh draws it) on the
// root window, once; without it, no capture is measured.
const orvanta::RgbaImage* desktop_picture() {
    static const auto picture = [] () -> orvanta::Result<orvanta::RgbaImage> {
        const char* path = std::getenv("ORVANTA_BENCH_DESKTOP");
        if (!path) return orvanta::make_error("ORVANTA_BENCH_DESKTOP names no picture");
        return orvanta::decode_png_file(path);
    }();
    return picture ? &*picture : nullptr;
}

bool paint_root_once() {
    static const bool painted = desktop_picture() && orvanta::bench::paint_root(*desktop_picture());
    return painted;
}

void BM_CaptureFirstMonitor(benchmark::State& state) {
    if (!paint_root_once()) return state.SkipWithError("no X server or no desktop picture");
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

// The encoder on a real-looking desktop (make_desktop.sh draws it; its path
// comes in ORVANTA_BENCH_DESKTOP): time and size for the settings we use and
// the others we measured. Arguments: zlib level, filter mask (-1: libpng's
// own choice), so /6/-1 is libpng's defaults.
void BM_EncodeDesktop(benchmark::State& state) {
    const orvanta::RgbaImage* desktop = desktop_picture();
    if (!desktop) return state.SkipWithError("ORVANTA_BENCH_DESKTOP names no picture");
    const orvanta::PngOptions options{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    std::size_t bytes = 0;
    for (auto _ : state) {
        orvanta::MemoryWriter out;
        if (!orvanta::encode_png(out, *desktop, options)) return state.SkipWithError("encoding failed");
        bytes = out.bytes().size();
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeDesktop)
    ->ArgNames({"level", "filters"})
    ->Args({6, -1})
    ->Args({1, 0x10})   // ours: sub
    ->Args({1, 0x08})   // none
    ->Args({1, 0x20})   // up
    ->Args({1, 0x80})   // paeth
    ->Args({1, -1})
    ->Args({3, 0x10})
    ->Unit(benchmark::kMillisecond);

// What a screenshot does after its wait: list, capture, encode, write, close.
void BM_CaptureAndSave(benchmark::State& state) {
    if (!paint_root_once()) return state.SkipWithError("no X server or no desktop picture");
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
