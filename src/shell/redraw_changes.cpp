// Change-only repaint: each new frame of a view drawn off screen, only what differs painted.
#include "shell/redraw_changes.hpp"

#include <sys/mman.h>

#include <cmath>
#include <cstddef>
#include <utility>

#include "shell/changed_area.hpp"

namespace orvanta::shell {
namespace {

constexpr const char* kKey = "orvanta-redraw-changes";

// The two frames take 16 MB at 1920 x 1080; a window at rest keeps neither.
// The first frame after a rest is painted whole.
constexpr guint kRestMs = 1500;

// WebKit asks for the whole view to be drawn when a frame arrives and swaps
// the frame in as it draws, so the new frame can only be seen by drawing.
// The order within one turn of the frame clock is:
//   invalidation of the whole view -> dropped here, the layout phase asked for;
//   layout: the view drawn into `next`, compared with `shown`, the boxes
//           that differ invalidated;
//   paint:  the view draws those boxes, and `shown` is painted over them,
//           so the window always holds exactly the frame that was compared.
struct Redraw {
    GtkWidget* window = nullptr;
    GtkWidget* view = nullptr;
    GdkWindow* gdk_window = nullptr;
    GdkFrameClock* clock = nullptr;
    gulong layout_handler = 0;
    cairo_surface_t* shown = nullptr;  // what the window shows; none: it must be painted whole
    cairo_surface_t* next = nullptr;
    bool frame_due = false;
    bool drawing_off_screen = false;
    bool passing = false;  // the boxes' own invalidation
    guint rest_timer = 0;
};

void drop(cairo_surface_t*& surface) {
    if (surface) cairo_surface_destroy(surface);
    surface = nullptr;
}

void stop_rest_timer(Redraw* r) {
    if (r->rest_timer) g_source_remove(r->rest_timer);
    r->rest_timer = 0;
}

void rest_after_frame(Redraw* r) {
    stop_rest_timer(r);
    r->rest_timer = g_timeout_add(
        kRestMs,
        [](gpointer data) -> gboolean {
            auto* r = static_cast<Redraw*>(data);
            r->rest_timer = 0;
            drop(r->shown);
            drop(r->next);
            return G_SOURCE_REMOVE;
        },
        r);
}

Redraw* redraw_of(GdkWindow* window) { return static_cast<Redraw*>(g_object_get_data(G_OBJECT(window), kKey)); }

bool covers(const cairo_region_t* region, GdkWindow* window) {
    cairo_rectangle_int_t whole = {0, 0, gdk_window_get_width(window), gdk_window_get_height(window)};
    return cairo_region_contains_rectangle(region, &whole) == CAIRO_REGION_OVERLAP_IN;
}

void on_invalidate(GdkWindow* window, cairo_region_t* region) {
    Redraw* r = redraw_of(window);
    if (!r || r->passing) return;
    // Parts of the window uncovered again are painted from `shown` as they are.
    if (!r->drawing_off_screen && !covers(region, window)) return;
    cairo_rectangle_int_t none = {0, 0, 0, 0};
    cairo_region_intersect_rectangle(region, &none);
    if (r->drawing_off_screen || r->frame_due) return;
    r->frame_due = true;
    gdk_frame_clock_request_phase(r->clock, GDK_FRAME_CLOCK_PHASE_LAYOUT);
}

// Mapped and unmapped directly: a heap would keep the pages of a freed
// frame, and the window at rest would hold its 16 MB after all.
cairo_surface_t* frame_surface(int width, int height, int scale) {
    int w = width * scale;
    int h = height * scale;
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(h);
    void* pixels = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pixels == MAP_FAILED) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_t* s = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, w, h, stride);
    static cairo_user_data_key_t mapping;
    auto* unmap = new std::pair<void*, std::size_t>(pixels, bytes);
    cairo_surface_set_user_data(s, &mapping, unmap, [](void* data) {
        auto* m = static_cast<std::pair<void*, std::size_t>*>(data);
        ::munmap(m->first, m->second);
        delete m;
    });
    cairo_surface_set_device_scale(s, scale, scale);
    return s;
}

bool fits(cairo_surface_t* s, int width, int height, int scale) {
    return s && cairo_image_surface_get_width(s) == width * scale && cairo_image_surface_get_height(s) == height * scale;
}

PixelRows rows_of(cairo_surface_t* s) {
    return {cairo_image_surface_get_data(s), cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
            cairo_image_surface_get_stride(s)};
}

void on_layout(GdkFrameClock*, gpointer data) {
    auto* r = static_cast<Redraw*>(data);
    if (!r->frame_due) return;
    r->frame_due = false;
    int width = gtk_widget_get_allocated_width(r->view);
    int height = gtk_widget_get_allocated_height(r->view);
    int scale = gdk_window_get_scale_factor(r->gdk_window);
    if (width <= 0 || height <= 0) return;
    if (!fits(r->shown, width, height, scale)) drop(r->shown);
    if (!fits(r->next, width, height, scale)) {
        drop(r->next);
        r->next = frame_surface(width, height, scale);
    }

    cairo_t* cr = cairo_create(r->next);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    r->drawing_off_screen = true;
    gtk_widget_draw(r->view, cr);
    r->drawing_off_screen = false;
    cairo_destroy(cr);
    cairo_surface_flush(r->next);

    cairo_region_t* region = cairo_region_create();
    if (r->shown) {
        for (const PixelBox& b : changed_boxes(rows_of(r->next), rows_of(r->shown))) {
            // Device pixels to window units, rounded outwards.
            int x0 = b.x / scale;
            int y0 = b.y / scale;
            int x1 = (b.x + b.width + scale - 1) / scale;
            int y1 = (b.y + b.height + scale - 1) / scale;
            cairo_rectangle_int_t box = {x0, y0, x1 - x0, y1 - y0};
            cairo_region_union_rectangle(region, &box);
        }
    } else {
        cairo_rectangle_int_t whole = {0, 0, width, height};
        cairo_region_union_rectangle(region, &whole);
    }
    // A frame that changed no pixel still reaches the view's "draw": whoever
    // waits for the window to show a frame (the page's invisible mark of an
    // answer) is told so.
    if (cairo_region_is_empty(region)) {
        cairo_rectangle_int_t pixel = {0, 0, 1, 1};
        cairo_region_union_rectangle(region, &pixel);
    }
    std::swap(r->shown, r->next);
    r->passing = true;
    gdk_window_invalidate_region(r->gdk_window, region, TRUE);
    r->passing = false;
    cairo_region_destroy(region);
    rest_after_frame(r);
}

// Runs after WebKit has drawn the invalidated boxes: they show the frame
// that was compared, whichever frame WebKit swapped in meanwhile.
gboolean on_drawn(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* r = static_cast<Redraw*>(data);
    if (r->drawing_off_screen || !r->shown) return FALSE;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, r->shown, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return FALSE;
}

// A window taken off the screen loses what it showed.
gboolean on_mapped_or_unmapped(GtkWidget*, GdkEvent*, gpointer data) {
    drop(static_cast<Redraw*>(data)->shown);
    return FALSE;
}

void detach(Redraw* r) {
    stop_rest_timer(r);
    if (r->gdk_window) {
        gdk_window_set_invalidate_handler(r->gdk_window, nullptr);
        g_object_set_data(G_OBJECT(r->gdk_window), kKey, nullptr);
        r->gdk_window = nullptr;
    }
    if (r->clock) {
        g_signal_handler_disconnect(r->clock, r->layout_handler);
        g_object_unref(r->clock);
        r->clock = nullptr;
    }
    drop(r->shown);
    drop(r->next);
}

void on_unrealize(GtkWidget*, gpointer data) { detach(static_cast<Redraw*>(data)); }

}  // namespace

void stop_redrawing_only_changes(GtkWidget* window) {
    auto* r = static_cast<Redraw*>(g_object_get_data(G_OBJECT(window), kKey));
    if (!r) return;
    g_signal_handlers_disconnect_by_data(r->view, r);
    g_signal_handlers_disconnect_by_data(window, r);
    g_object_set_data(G_OBJECT(window), kKey, nullptr);  // detaches and frees it
    gtk_widget_queue_draw(window);
}

void redraw_only_changes(GtkWidget* window, GtkWidget* view) {
    GdkWindow* gdk_window = gtk_widget_get_window(window);
    GdkFrameClock* clock = gdk_window ? gdk_window_get_frame_clock(gdk_window) : nullptr;
    if (!clock || g_object_get_data(G_OBJECT(window), kKey)) return;
    auto* r = new Redraw{};
    r->window = window;
    r->view = view;
    r->gdk_window = gdk_window;
    r->clock = GDK_FRAME_CLOCK(g_object_ref(clock));
    // After GTK's own handlers: a size allocation queued for this frame is
    // done before the view is drawn off screen.
    r->layout_handler = g_signal_connect_after(clock, "layout", G_CALLBACK(on_layout), r);
    g_object_set_data_full(G_OBJECT(window), kKey, r, [](gpointer p) {
        auto* r = static_cast<Redraw*>(p);
        detach(r);
        delete r;
    });
    g_object_set_data(G_OBJECT(gdk_window), kKey, r);
    gdk_window_set_invalidate_handler(gdk_window, on_invalidate);
    g_signal_connect_after(view, "draw", G_CALLBACK(on_drawn), r);
    g_signal_connect(window, "map-event", G_CALLBACK(on_mapped_or_unmapped), r);
    g_signal_connect(window, "unmap-event", G_CALLBACK(on_mapped_or_unmapped), r);
    g_signal_connect(window, "unrealize", G_CALLBACK(on_unrealize), r);
}

}  // namespace orvanta::shell
