// Placement: a window given a position and size is held there through every show.
#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
// Xlib's macro would shadow our Status type.
#undef Status
#endif
#include <gtk/gtk.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "shell/placement_area.hpp"
#include "shell/placement_guard.hpp"
#include "shell/shell_internal.hpp"

namespace orvanta::shell::internal {
namespace {

// How long the window manager must leave the window alone before it is
// looked at: a manager moves a newly mapped window in a few steps.
constexpr guint kQuietMs = 150;

int scale_of(GtkWidget* window) { return std::max(1, gtk_widget_get_scale_factor(window)); }

#ifdef GDK_WINDOWING_X11
// A root window property of 32-bit items, as GDK hands them over (longs).
std::vector<long> root_cardinals(GdkDisplay* display, const char* name) {
    GdkWindow* root = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
    GdkAtom type = GDK_NONE;
    gint format = 0, length = 0;
    guchar* data = nullptr;
    std::vector<long> items;
    if (gdk_property_get(root, gdk_atom_intern(name, FALSE), gdk_atom_intern_static_string("CARDINAL"), 0, G_MAXLONG,
                         FALSE, &type, &format, &length, &data) &&
        format == 32 && data) {
        const auto* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + length / static_cast<gint>(sizeof(long)));
    }
    g_free(data);
    return items;
}

std::vector<ScreenRect> rects_of(const std::vector<long>& items, std::size_t first, std::size_t count) {
    std::vector<ScreenRect> rects;
    for (std::size_t i = first; i < first + count && 4 * i + 3 < items.size(); ++i)
        rects.push_back({int(items[4 * i]), int(items[4 * i + 1]), int(items[4 * i + 2]), int(items[4 * i + 3])});
    return rects;
}

// GDK leaves the panels out of the work area of a monitor that a window of
// ours covers full screen, as the overlay does while the settings window
// opens from it; the window manager still keeps them clear there.
GdkRectangle work_area_from_manager(GdkDisplay* display, GdkMonitor* monitor) {
    GdkRectangle g;
    gdk_monitor_get_geometry(monitor, &g);
    const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
    const ScreenRect whole{g.x * scale, g.y * scale, g.width * scale, g.height * scale};
    std::vector<long> current = root_cardinals(display, "_NET_CURRENT_DESKTOP");
    const std::size_t desktop = current.empty() || current[0] < 0 ? 0 : std::size_t(current[0]);
    std::vector<long> own = root_cardinals(display, fmt::format("_GTK_WORKAREAS_D{}", desktop).c_str());
    std::vector<ScreenRect> desktops = rects_of(root_cardinals(display, "_NET_WORKAREA"), desktop, 1);
    ScreenRect area = work_area_on(whole, rects_of(own, 0, own.size() / 4),
                                   desktops.empty() ? std::nullopt : std::optional(desktops[0]));
    return {area.x / scale, area.y / scale, area.width / scale, area.height / scale};
}
#endif

}  // namespace

std::optional<GdkRectangle> primary_work_area(GdkDisplay* display) {
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    if (!primary) return std::nullopt;
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(display)) return work_area_from_manager(display, primary);
#endif
    GdkRectangle area;
    gdk_monitor_get_workarea(primary, &area);
    return area;
}

namespace {

// The middle of the primary monitor's work area, asked again at every show
// so that a panel added or moved since is left clear.
std::optional<ScreenRect> centred_rect(GtkWidget* window) {
    std::optional<GdkRectangle> work_area = primary_work_area(gtk_widget_get_display(window));
    if (!work_area) return std::nullopt;
    int width = 0, height = 0;
    gtk_widget_get_size_request(window, &width, &height);
    if (width <= 0 || height <= 0) gtk_window_get_default_size(GTK_WINDOW(window), &width, &height);
    if (width <= 0 || height <= 0) return std::nullopt;
    const GdkRectangle area = *work_area;
    int scale = scale_of(window);
    return ScreenRect{(area.x + (area.width - width) / 2) * scale, (area.y + (area.height - height) / 2) * scale,
                      width * scale, height * scale};
}

std::optional<ScreenRect> wanted_rect(const WindowEntry& e) {
    if (e.centred) return centred_rect(e.window);
    if (!e.wanted_position || !e.wanted_size) return std::nullopt;
    return ScreenRect{e.wanted_position->first, e.wanted_position->second, e.wanted_size->first, e.wanted_size->second};
}

// The index of the monitor whose whole rectangle is `rect`, or -1.
int monitor_covered_by(GtkWidget* window, const ScreenRect& rect) {
    GdkDisplay* display = gtk_widget_get_display(window);
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle g;
        gdk_monitor_get_geometry(monitor, &g);
        int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
        if (ScreenRect{g.x * scale, g.y * scale, g.width * scale, g.height * scale} == rect) return i;
    }
    return -1;
}

std::optional<ScreenRect> where_now(GtkWidget* window) {
    GdkWindow* gdk_window = gtk_widget_get_window(window);
    if (!gdk_window || !gtk_widget_get_mapped(window)) return std::nullopt;
    int x = 0, y = 0;
    gdk_window_get_origin(gdk_window, &x, &y);
    int scale = scale_of(window);
    return ScreenRect{x * scale, y * scale, gdk_window_get_width(gdk_window) * scale,
                      gdk_window_get_height(gdk_window) * scale};
}

void ask_place(GtkWidget* window, const ScreenRect& rect) {
    int scale = scale_of(window);
    gtk_window_move(GTK_WINDOW(window), rect.x / scale, rect.y / scale);
    gtk_window_resize(GTK_WINDOW(window), rect.width / scale, rect.height / scale);
    // GTK sends no size it has asked for once already; the manager may
    // have given another since.
    if (GdkWindow* gdk_window = gtk_widget_get_window(window); gdk_window && gtk_widget_get_mapped(window))
        gdk_window_move_resize(gdk_window, rect.x / scale, rect.y / scale, rect.width / scale, rect.height / scale);
}

void ask_full_screen(GtkWidget* window, const ScreenRect& rect) {
    int monitor = monitor_covered_by(window, rect);
    if (monitor < 0) return;
    gtk_window_fullscreen_on_monitor(GTK_WINDOW(window), gtk_widget_get_screen(window), monitor);
}

void look_later(const std::string& label, WindowEntry& e);

gboolean on_quiet(gpointer data) {
    auto* label = static_cast<std::string*>(data);
    WindowEntry* e = state ? find(*label) : nullptr;
    if (!e) return G_SOURCE_REMOVE;
    e->placement_check = 0;
    std::optional<ScreenRect> now = where_now(e->window);
    std::optional<ScreenRect> wanted = e->placement.wanted();
    if (!now || !wanted) return G_SOURCE_REMOVE;
    switch (e->placement.observe(*now)) {
    case PlacementAsk::nothing:
        return G_SOURCE_REMOVE;
    case PlacementAsk::place:
        ask_place(e->window, *wanted);
        break;
    case PlacementAsk::full_screen:
        ask_full_screen(e->window, *wanted);
        break;
    }
    // Looked at again even when the manager answers nothing at all.
    look_later(*label, *e);
    return G_SOURCE_REMOVE;
}

void look_later(const std::string& label, WindowEntry& e) {
    if (e.placement_check) g_source_remove(e.placement_check);
    e.placement_check = g_timeout_add_full(G_PRIORITY_DEFAULT, kQuietMs, on_quiet, new std::string(label),
                                           [](gpointer p) { delete static_cast<std::string*>(p); });
}

gboolean on_moved(GtkWidget*, GdkEvent* event, gpointer data) {
    const auto* label = static_cast<const std::string*>(data);
    WindowEntry* e = state ? find(*label) : nullptr;
    if (!e || !e->placement.active()) return FALSE;
    // Full screen held from an earlier show is asked for at once, so that
    // the window is not seen where the manager maps it first.
    if (event->type == GDK_MAP && e->placement.full_screen_due()) {
        std::optional<ScreenRect> now = where_now(e->window);
        if (now && e->placement.observe(*now) == PlacementAsk::full_screen) ask_full_screen(e->window, *e->placement.wanted());
    }
    look_later(*label, *e);
    return FALSE;
}

void watch(const std::string& label, WindowEntry& e) {
    if (e.placement_watched) return;
    e.placement_watched = true;
    for (const char* signal : {"map-event", "configure-event"}) {
        g_signal_connect_data(e.window, signal, G_CALLBACK(on_moved), new std::string(label),
                              [](gpointer p, GClosure*) { delete static_cast<std::string*>(p); }, GConnectFlags(0));
    }
}

}  // namespace

void place_before_show(const std::string& label, WindowEntry& e) {
    if (e.layer) return;
    std::optional<ScreenRect> wanted = wanted_rect(e);
    if (!wanted) return;
    e.placement.begin(*wanted, monitor_covered_by(e.window, *wanted) >= 0);
    // GTK maps a window again where the manager last had it, frame and all,
    // which drifts by the frame on every show; and with the states it had,
    // full screen among them, which is asked for again once it is mapped.
    if (e.placement.asked_full_screen()) gtk_window_unfullscreen(GTK_WINDOW(e.window));
    ask_place(e.window, *wanted);
    watch(label, e);
}

void stop_placing(WindowEntry& e) {
    e.placement.end();
    if (e.placement_check) g_source_remove(e.placement_check);
    e.placement_check = 0;
}

}  // namespace orvanta::shell::internal
