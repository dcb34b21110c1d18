#include "system/capture_wlr.hpp"

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>

#include <fmt/format.h>

#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace orvanta {
namespace {

struct ChannelBytes {
    unsigned bytes_per_pixel;
    unsigned r, g, b;
};

std::optional<ChannelBytes> layout_of(std::uint32_t format) {
    switch (format) {
        case WL_SHM_FORMAT_ARGB8888:
        case WL_SHM_FORMAT_XRGB8888: return ChannelBytes{4, 2, 1, 0};
        case WL_SHM_FORMAT_ABGR8888:
        case WL_SHM_FORMAT_XBGR8888: return ChannelBytes{4, 0, 1, 2};
        case WL_SHM_FORMAT_RGBA8888:
        case WL_SHM_FORMAT_RGBX8888: return ChannelBytes{4, 3, 2, 1};
        case WL_SHM_FORMAT_BGRA8888:
        case WL_SHM_FORMAT_BGRX8888: return ChannelBytes{4, 1, 2, 3};
        case WL_SHM_FORMAT_RGB888: return ChannelBytes{3, 2, 1, 0};
        case WL_SHM_FORMAT_BGR888: return ChannelBytes{3, 0, 1, 2};
        default: return std::nullopt;
    }
}

struct Output {
    WlrScreencopyCapture::State* owner = nullptr;
    wl_output* proxy = nullptr;
    std::uint32_t global = 0;
    std::string name;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};

struct ShmOffer {
    std::uint32_t format = 0, width = 0, height = 0, stride = 0;
};

struct FrameState {
    std::vector<ShmOffer> offers;
    bool buffer_done = false;
    bool y_invert = false;
    bool ready = false;
    bool failed = false;
};

}  // namespace

struct WlrScreencopyCapture::State {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;
    zwlr_screencopy_manager_v1* manager = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;

    ~State() {
        for (auto& o : outputs) {
            if (o->proxy) wl_output_destroy(o->proxy);
        }
        if (manager) zwlr_screencopy_manager_v1_destroy(manager);
        if (shm) wl_shm_destroy(shm);
        if (registry) wl_registry_destroy(registry);
        if (display) wl_display_disconnect(display);
    }
};

namespace {

using State = WlrScreencopyCapture::State;

void output_geometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
                     const char*, int32_t) {
    auto* o = static_cast<Output*>(data);
    o->x = x;
    o->y = y;
}
void output_mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* o = static_cast<Output*>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        o->width = width;
        o->height = height;
    }
}
void output_done(void*, wl_output*) {}
void output_scale(void*, wl_output*, int32_t) {}
void output_name(void* data, wl_output*, const char* name) { static_cast<Output*>(data)->name = name; }
void output_description(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {output_geometry, output_mode,  output_done,
                                            output_scale,    output_name, output_description};

void registry_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* s = static_cast<State*>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && !s->shm) {
        s->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0 && !s->manager) {
        s->manager = static_cast<zwlr_screencopy_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, std::min(version, 3u)));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto o = std::make_unique<Output>();
        o->owner = s;
        o->global = name;
        o->proxy = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 4u)));
        wl_output_add_listener(o->proxy, &kOutputListener, o.get());
        s->outputs.push_back(std::move(o));
    }
}
void registry_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {registry_global, registry_remove};

void frame_buffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width, uint32_t height,
                  uint32_t stride) {
    static_cast<FrameState*>(data)->offers.push_back(ShmOffer{format, width, height, stride});
}
void frame_flags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
    static_cast<FrameState*>(data)->y_invert = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}
void frame_ready(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
    static_cast<FrameState*>(data)->ready = true;
}
void frame_failed(void* data, zwlr_screencopy_frame_v1*) { static_cast<FrameState*>(data)->failed = true; }
void frame_damage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void frame_dmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}
void frame_buffer_done(void* data, zwlr_screencopy_frame_v1*) { static_cast<FrameState*>(data)->buffer_done = true; }

const zwlr_screencopy_frame_v1_listener kFrameListener = {frame_buffer, frame_flags,  frame_ready,      frame_failed,
                                                          frame_damage, frame_dmabuf, frame_buffer_done};

// Dispatches events until `done` holds, with a limit on each wait so that a
// compositor that never answers cannot hold the worker forever.
Status dispatch_until(wl_display* display, std::chrono::milliseconds timeout, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (wl_display_dispatch_pending(display) < 0) break;
        if (done()) return ok_status();
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) return make_error("The Wayland connection failed");
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return make_error("The Wayland connection failed");
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            wl_display_cancel_read(display);
            return make_error("The Wayland compositor did not answer in time");
        }
        pollfd pfd{wl_display_get_fd(display), POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) return make_error("The Wayland connection failed");
            continue;
        }
        if (wl_display_read_events(display) < 0) return make_error("The Wayland connection failed");
    }
    if (wl_display_get_error(display) != 0) return make_error("The Wayland connection failed");
    return ok_status();
}

}  // namespace

Result<RgbaImage> convert_shm_frame(const std::uint8_t* data, std::size_t size, std::uint32_t format,
                                    std::uint32_t width, std::uint32_t height, std::uint32_t stride,
                                    bool y_invert) {
    auto layout = layout_of(format);
    if (!layout) return make_error(fmt::format("Unsupported screen pixel format 0x{:08x}", format));
    if (static_cast<std::size_t>(stride) < static_cast<std::size_t>(width) * layout->bytes_per_pixel ||
        size < static_cast<std::size_t>(stride) * height) {
        return make_error(fmt::format("Invalid screen buffer of {} x {} pixels, stride {}", width, height, stride));
    }
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* out = image.pixels.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint32_t source_row = y_invert ? height - 1 - y : y;
        const std::uint8_t* p = data + static_cast<std::size_t>(stride) * source_row;
        for (std::uint32_t x = 0; x < width; ++x, p += layout->bytes_per_pixel) {
            *out++ = p[layout->r];
            *out++ = p[layout->g];
            *out++ = p[layout->b];
            *out++ = 255;
        }
    }
    return image;
}

WlrScreencopyCapture::WlrScreencopyCapture(std::string display_name, std::chrono::milliseconds timeout)
    : display_name_(std::move(display_name)), timeout_(timeout) {}

WlrScreencopyCapture::~WlrScreencopyCapture() = default;

Status WlrScreencopyCapture::connect() {
    if (state_) return ok_status();
    auto state = std::make_unique<State>();
    state->display = wl_display_connect(display_name_.empty() ? nullptr : display_name_.c_str());
    if (!state->display) {
        const char* shown = display_name_.empty() ? std::getenv("WAYLAND_DISPLAY") : display_name_.c_str();
        return make_error(fmt::format("Could not connect to the Wayland compositor {}", shown ? shown : "wayland-0"));
    }
    state->registry = wl_display_get_registry(state->display);
    wl_registry_add_listener(state->registry, &kRegistryListener, state.get());
    // One round trip for the globals, one for the outputs' first events.
    for (int i = 0; i < 2; ++i) {
        int done = 0;
        wl_callback* sync = wl_display_sync(state->display);
        static const wl_callback_listener listener = {
            [](void* data, wl_callback*, uint32_t) { *static_cast<int*>(data) = 1; }};
        wl_callback_add_listener(sync, &listener, &done);
        Status s = dispatch_until(state->display, timeout_, [&] { return done != 0; });
        wl_callback_destroy(sync);
        if (!s) return s;
    }
    state_ = std::move(state);
    return ok_status();
}

bool WlrScreencopyCapture::has_screencopy() { return connect() && state_->manager && state_->shm; }

Result<std::vector<MonitorArea>> WlrScreencopyCapture::list_monitors() {
    if (auto s = connect(); !s) return make_error(s.error());
    std::vector<MonitorArea> monitors;
    int index = 0;
    for (const auto& o : state_->outputs) {
        MonitorArea m;
        m.name = o->name.empty() ? fmt::format("output-{}", index) : o->name;
        m.x = o->x;
        m.y = o->y;
        m.width = static_cast<std::uint32_t>(std::max(o->width, 0));
        m.height = static_cast<std::uint32_t>(std::max(o->height, 0));
        monitors.push_back(std::move(m));
        ++index;
    }
    return monitors;
}

Result<RgbaImage> WlrScreencopyCapture::capture_monitor(const MonitorArea& monitor) {
    if (auto s = connect(); !s) return make_error(s.error());
    if (!state_->manager || !state_->shm) return make_error("The Wayland compositor offers no wlr-screencopy");
    Output* output = nullptr;
    for (std::size_t i = 0; i < state_->outputs.size(); ++i) {
        const auto& o = state_->outputs[i];
        if ((o->name.empty() ? fmt::format("output-{}", i) : o->name) == monitor.name) output = o.get();
    }
    if (!output) return make_error(fmt::format("The monitor {} is gone", monitor.name));

    FrameState frame;
    zwlr_screencopy_frame_v1* proxy = zwlr_screencopy_manager_v1_capture_output(state_->manager, 0, output->proxy);
    zwlr_screencopy_frame_v1_add_listener(proxy, &kFrameListener, &frame);
    struct FrameGuard {
        zwlr_screencopy_frame_v1* p;
        ~FrameGuard() { zwlr_screencopy_frame_v1_destroy(p); }
    } frame_guard{proxy};

    // Version 3 announces the end of the buffer offers; before that, a round
    // trip after the request has seen all of them.
    const bool announces_end = zwlr_screencopy_manager_v1_get_version(state_->manager) >= 3;
    int synced = 0;
    wl_callback* sync = nullptr;
    if (!announces_end) {
        sync = wl_display_sync(state_->display);
        static const wl_callback_listener listener = {
            [](void* data, wl_callback*, uint32_t) { *static_cast<int*>(data) = 1; }};
        wl_callback_add_listener(sync, &listener, &synced);
    }
    Status offered = dispatch_until(state_->display, timeout_,
                                    [&] { return frame.failed || (announces_end ? frame.buffer_done : synced != 0); });
    if (sync) wl_callback_destroy(sync);
    if (!offered) return make_error(offered.error());
    if (frame.failed) return make_error("The Wayland compositor could not capture the screen");

    const ShmOffer* chosen = nullptr;
    for (const auto& offer : frame.offers) {
        if (layout_of(offer.format)) {
            chosen = &offer;
            break;
        }
    }
    if (!chosen) {
        if (frame.offers.empty()) return make_error("The Wayland compositor offers no shared-memory buffer");
        return make_error(fmt::format("Unsupported screen pixel format 0x{:08x}", frame.offers.front().format));
    }
    const std::size_t size = static_cast<std::size_t>(chosen->stride) * chosen->height;
    if (size == 0 || size > (std::size_t{1} << 30)) return make_error("Invalid screen buffer size");

    const int fd = ::memfd_create("orvanta-screencopy", MFD_CLOEXEC);
    if (fd < 0) return make_error(fmt::format("Could not create a screen buffer: {}", std::strerror(errno)));
    struct FdGuard {
        int fd;
        ~FdGuard() { ::close(fd); }
    } fd_guard{fd};
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        return make_error(fmt::format("Could not create a screen buffer: {}", std::strerror(errno)));
    }
    void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return make_error(fmt::format("Could not map a screen buffer: {}", std::strerror(errno)));
    struct MapGuard {
        void* p;
        std::size_t n;
        ~MapGuard() { ::munmap(p, n); }
    } map_guard{map, size};

    wl_shm_pool* pool = wl_shm_create_pool(state_->shm, fd, static_cast<int32_t>(size));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<int32_t>(chosen->width),
                                                  static_cast<int32_t>(chosen->height),
                                                  static_cast<int32_t>(chosen->stride), chosen->format);
    wl_shm_pool_destroy(pool);
    zwlr_screencopy_frame_v1_copy(proxy, buffer);
    Status copied = dispatch_until(state_->display, timeout_, [&] { return frame.ready || frame.failed; });
    wl_buffer_destroy(buffer);
    if (!copied) return make_error(copied.error());
    if (frame.failed) return make_error("The Wayland compositor could not capture the screen");
    return convert_shm_frame(static_cast<const std::uint8_t*>(map), size, chosen->format, chosen->width,
                             chosen->height, chosen->stride, frame.y_invert);
}

}  // namespace orvanta
