#include "system/capture_x11.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <fmt/format.h>

#include "system/capture_settle.hpp"

namespace orvanta {
namespace {

struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit ChannelMask(std::uint32_t m) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        bits = std::popcount(m >> shift);
    }

    std::uint8_t extract(std::uint32_t pixel) const {
        if (bits == 0) return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8) return static_cast<std::uint8_t>(v >> (bits - 8));
        const std::uint32_t max = (1u << bits) - 1;
        return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
    }
};

template <class T>
struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

xcb_screen_t* screen_of(xcb_connection_t* c, int number) {
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i) {
        if (i == number) return it.data;
    }
    return nullptr;
}

const xcb_visualtype_t* find_visual(xcb_screen_t* screen, xcb_visualid_t id) {
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem > 0; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == id) return v.data;
        }
    }
    return nullptr;
}

std::string atom_name(xcb_connection_t* c, xcb_atom_t atom) {
    if (atom == XCB_ATOM_NONE) return {};
    Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!reply) return {};
    return std::string(xcb_get_atom_name_name(reply.get()),
                       static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

}  // namespace

Result<RgbaImage> convert_zpixmap(const std::uint8_t* data, std::size_t size, std::uint32_t width,
                                  std::uint32_t height, const ZPixmapLayout& layout) {
    const unsigned bpp = layout.bits_per_pixel;
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        return make_error(fmt::format("Unsupported screen pixel format: {} bits a pixel", bpp));
    }
    const unsigned pad = layout.scanline_pad ? layout.scanline_pad : 8;
    const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + pad - 1) / pad) * pad / 8;
    if (size < stride * height) {
        return make_error(fmt::format("The X server sent {} bytes for a {} x {} image", size, width, height));
    }
    const ChannelMask red(layout.red_mask), green(layout.green_mask), blue(layout.blue_mask);
    const unsigned bytes = bpp / 8;
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* out = image.pixels.data();
    // Nearly every screen today: 8 bits a channel in a 32-bit pixel. Byte
    // moves instead of masks and shifts make this several times faster.
    if (bpp == 32 && layout.red_mask == 0xff0000 && layout.green_mask == 0x00ff00 && layout.blue_mask == 0x0000ff) {
        const int r = layout.msb_first ? 1 : 2, g = layout.msb_first ? 2 : 1, b = layout.msb_first ? 3 : 0;
        for (std::uint32_t y = 0; y < height; ++y) {
            const std::uint8_t* p = data + stride * y;
            for (std::uint32_t x = 0; x < width; ++x, p += 4, out += 4) {
                out[0] = p[r];
                out[1] = p[g];
                out[2] = p[b];
                out[3] = 255;
            }
        }
        return image;
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = data + stride * y;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * bytes;
            std::uint32_t pixel = 0;
            for (unsigned b = 0; b < bytes; ++b) {
                const unsigned index = layout.msb_first ? b : bytes - 1 - b;
                pixel = (pixel << 8) | p[index];
            }
            *out++ = red.extract(pixel);
            *out++ = green.extract(pixel);
            *out++ = blue.extract(pixel);
            *out++ = 255;
        }
    }
    return image;
}

X11Capture::X11Capture(std::string display_name) : display_name_(std::move(display_name)) {}

X11Capture::~X11Capture() {
    if (connection_) xcb_disconnect(connection_);
}

Status X11Capture::connect() {
    if (connection_) return ok_status();
    const char* name = display_name_.empty() ? nullptr : display_name_.c_str();
    const char* shown = name ? name : std::getenv("DISPLAY");
    xcb_connection_t* c = xcb_connect(name, &screen_number_);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        if (!shown || !*shown) return make_error("Could not connect to the X server: DISPLAY is not set");
        return make_error(fmt::format("Could not connect to the X server {}", shown));
    }
    if (!screen_of(c, screen_number_)) {
        xcb_disconnect(c);
        return make_error(fmt::format("The X server has no screen {}", screen_number_));
    }
    connection_ = c;
    return ok_status();
}

Result<std::vector<MonitorArea>> X11Capture::list_monitors() {
    if (auto s = connect(); !s) return make_error(s.error());
    xcb_screen_t* screen = screen_of(connection_, screen_number_);
    std::vector<MonitorArea> monitors;

    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection_, &xcb_randr_id);
    if (ext && ext->present) {
        Reply<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(connection_, xcb_randr_query_version(connection_, 1, 5), nullptr));
        if (version && (version->major_version > 1 || version->minor_version >= 5)) {
            Reply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
                connection_, xcb_randr_get_monitors(connection_, screen->root, 1), nullptr));
            if (reply) {
                for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
                     xcb_randr_monitor_info_next(&it)) {
                    const auto* m = it.data;
                    if (m->width == 0 || m->height == 0) continue;
                    monitors.push_back(MonitorArea{atom_name(connection_, m->name), m->x, m->y, m->width,
                                                   m->height, m->primary != 0});
                }
            }
        }
    }
    if (monitors.empty()) {
        monitors.push_back(
            MonitorArea{"screen", 0, 0, screen->width_in_pixels, screen->height_in_pixels, true});
    }
    std::stable_sort(monitors.begin(), monitors.end(),
                     [](const MonitorArea& a, const MonitorArea& b) { return a.primary && !b.primary; });
    return monitors;
}

Result<RgbaImage> X11Capture::capture_monitor(const MonitorArea& monitor) {
    if (auto s = connect(); !s) return make_error(s.error());
    xcb_screen_t* screen = screen_of(connection_, screen_number_);
    wait_for_compositor(display_name_, screen_number_);

    // A monitor may reach past the root window; GetImage refuses anything
    // outside it, so only the visible part is read.
    const std::int64_t x0 = std::max<std::int64_t>(monitor.x, 0);
    const std::int64_t y0 = std::max<std::int64_t>(monitor.y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{monitor.x} + monitor.width, screen->width_in_pixels);
    const std::int64_t y1 =
        std::min<std::int64_t>(std::int64_t{monitor.y} + monitor.height, screen->height_in_pixels);
    if (x1 <= x0 || y1 <= y0) return make_error(fmt::format("The monitor {} lies outside the screen", monitor.name));
    const auto width = static_cast<std::uint16_t>(x1 - x0);
    const auto height = static_cast<std::uint16_t>(y1 - y0);

    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<std::int16_t>(x0),
                      static_cast<std::int16_t>(y0), width, height, ~0u),
        &error));
    if (!reply) {
        const int code = error ? error->error_code : 0;
        std::free(error);
        if (xcb_connection_has_error(connection_)) return make_error("The connection to the X server was lost");
        return make_error(fmt::format("Could not read the screen (X error {})", code));
    }

    const xcb_setup_t* setup = xcb_get_setup(connection_);
    ZPixmapLayout layout;
    bool have_format = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        if (f.data->depth == reply->depth) {
            layout.bits_per_pixel = f.data->bits_per_pixel;
            layout.scanline_pad = f.data->scanline_pad;
            have_format = true;
            break;
        }
    }
    const xcb_visualtype_t* visual = find_visual(screen, reply->visual);
    if (!have_format || !visual) {
        return make_error(fmt::format("Unsupported screen pixel format: depth {}", reply->depth));
    }
    if (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR && visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR) {
        return make_error(fmt::format("Unsupported screen pixel format: depth {} with a colour map", reply->depth));
    }
    layout.msb_first = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    layout.red_mask = visual->red_mask;
    layout.green_mask = visual->green_mask;
    layout.blue_mask = visual->blue_mask;
    return convert_zpixmap(xcb_get_image_data(reply.get()),
                           static_cast<std::size_t>(xcb_get_image_data_length(reply.get())), width, height, layout);
}

}  // namespace orvanta
