// Windows: every operation on a built window, from show and hide to its place.
#include "shell/shell.hpp"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
// Xlib's macro would shadow our Status type.
#undef Status
#endif
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <functional>
#include <string>

#include <fmt/format.h>

#include "shell/layer_shell.hpp"
#include "shell/main_thread.hpp"
#include "shell/shell_internal.hpp"

namespace orvanta::shell {
namespace internal {

Status start_dragging(const std::string& label) {
    WindowEntry* entry = find(label);
    if (!entry) return window_error(label);
    GdkDisplay* display = gtk_widget_get_display(entry->window);
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return make_error("no pointer");
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // Where the user takes the window is where it stays until it is hidden.
    stop_placing(*entry);
    gtk_window_begin_move_drag(GTK_WINDOW(entry->window), 1, x, y, GDK_CURRENT_TIME);
    return ok_status();
}

}  // namespace internal

using namespace internal;

namespace {

// Only what was asked for: whatever else the user gave a window through the
// window manager stays its own.
void apply_hints(WindowEntry& e) {
    GtkWindow* window = GTK_WINDOW(e.window);
    if (e.keep_above) gtk_window_set_keep_above(window, TRUE);
    if (e.all_workspaces) gtk_window_stick(window);
    if (e.skip_taskbar) {
        gtk_window_set_skip_taskbar_hint(window, TRUE);
        gtk_window_set_skip_pager_hint(window, TRUE);
    }
}

// GTK maps a window again with the states it recorded at its last unmap, and
// a window manager may drop states while a window is withdrawn (openbox never
// reports the sticky state, so GTK forgets it): a window that comes back
// gets what it was asked for again before it is mapped.
void show_with_hints(const std::string& label, WindowEntry& e) {
    revive_page(e);
    if (!gtk_widget_get_visible(e.window)) {
        apply_hints(e);
        place_before_show(label, e);
    }
    gtk_widget_show(e.window);
}

guint32 server_time(GtkWidget* widget) {
#ifdef GDK_WINDOWING_X11
    GdkWindow* gdk_window = gtk_widget_get_window(widget);
    if (gdk_window && GDK_IS_X11_WINDOW(gdk_window)) return gdk_x11_get_server_time(gdk_window);
#endif
    (void)widget;
    return GDK_CURRENT_TIME;
}

std::optional<Monitor> to_monitor(GdkMonitor* monitor) {
    if (!monitor) return std::nullopt;
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor, &geometry);
    int scale = gdk_monitor_get_scale_factor(monitor);
    if (scale < 1) scale = 1;
    return Monitor{geometry.x * scale, geometry.y * scale, geometry.width * scale, geometry.height * scale, scale};
}

}  // namespace

bool window_exists(const std::string& label) {
    return run_on_main_sync([&] { return state && find(label) != nullptr; });
}

Status show(const std::string& label) {
    return with_window<Unit>(label, [&label](WindowEntry& e) -> Status {
        e.hidden_by_program = false;
        show_with_hints(label, e);
        return ok_status();
    });
}

Status hide(const std::string& label) {
    return with_window<Unit>(label, [](WindowEntry& e) -> Status {
        e.hidden_by_program = true;
        stop_placing(e);
        gtk_widget_hide(e.window);
        return ok_status();
    });
}

Status focus(const std::string& label) {
    return with_window<Unit>(label, [&label](WindowEntry& e) -> Status {
        e.hidden_by_program = false;
        show_with_hints(label, e);
        // A window that lets input through is shown, never given the keyboard.
        if (e.ignores_input) return ok_status();
        // Activation takes the focus from a full-screen window, which a
        // window manager stacks above every kept-above one while it has it;
        // the raise serves those that refuse the activation.
        gtk_window_present_with_time(GTK_WINDOW(e.window), server_time(e.window));
        if (GdkWindow* gdk_window = gtk_widget_get_window(e.window)) gdk_window_raise(gdk_window);
        gtk_widget_grab_focus(GTK_WIDGET(e.view));
        return ok_status();
    });
}

namespace internal {

Status show_for_page(const std::string& label) {
    WindowEntry* e = find(label);
    if (!e) return window_error(label);
    if (e->hidden_by_program) return ok_status();
    return show(label);
}

Status focus_for_page(const std::string& label) {
    WindowEntry* e = find(label);
    if (!e) return window_error(label);
    if (e->hidden_by_program) return ok_status();
    return focus(label);
}

}  // namespace internal

Result<bool> is_visible(const std::string& label) {
    return with_window<bool>(label, [](WindowEntry& e) -> Result<bool> { return gtk_widget_get_visible(e.window) != 0; });
}

Status set_always_on_top(const std::string& label, bool on) {
    return with_window<Unit>(label, [on](WindowEntry& e) -> Status {
        e.keep_above = on;
        gtk_window_set_keep_above(GTK_WINDOW(e.window), on);
        return ok_status();
    });
}

Status set_visible_on_all_workspaces(const std::string& label, bool on) {
    return with_window<Unit>(label, [on](WindowEntry& e) -> Status {
        e.all_workspaces = on;
        if (on) gtk_window_stick(GTK_WINDOW(e.window));
        else gtk_window_unstick(GTK_WINDOW(e.window));
        return ok_status();
    });
}

Status set_skip_taskbar(const std::string& label, bool on) {
    return with_window<Unit>(label, [on](WindowEntry& e) -> Status {
        e.skip_taskbar = on;
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(e.window), on);
        gtk_window_set_skip_pager_hint(GTK_WINDOW(e.window), on);
        return ok_status();
    });
}

Result<std::optional<Monitor>> current_monitor(const std::string& label) {
    return with_window<std::optional<Monitor>>(label, [](WindowEntry& e) -> Result<std::optional<Monitor>> {
        gtk_widget_realize(e.window);
        GdkWindow* gdk_window = gtk_widget_get_window(e.window);
        if (!gdk_window) return make_error("the window has no native surface");
        return to_monitor(gdk_display_get_monitor_at_window(gtk_widget_get_display(e.window), gdk_window));
    });
}

Result<std::optional<Monitor>> primary_monitor() {
    return run_on_main_sync([]() -> Result<std::optional<Monitor>> {
        GdkDisplay* display = gdk_display_get_default();
        if (!display) return make_error("no display");
        return to_monitor(gdk_display_get_primary_monitor(display));
    });
}

Status set_position(const std::string& label, int x, int y) {
    return with_window<Unit>(label, [x, y](WindowEntry& e) -> Status {
        if (e.layer) {
            // A layer surface covers the monitor at that point.
            GdkDisplay* display = gtk_widget_get_display(e.window);
            for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
                GdkMonitor* monitor = gdk_display_get_monitor(display, i);
                std::optional<Monitor> m = to_monitor(monitor);
                if (m && x >= m->x && y >= m->y && x < m->x + m->width && y < m->y + m->height) {
                    layer_shell::set_monitor(GTK_WINDOW(e.window), monitor);
                    break;
                }
            }
            return ok_status();
        }
        e.wanted_position = {x, y};
        int scale = std::max(1, gtk_widget_get_scale_factor(e.window));
        gtk_window_move(GTK_WINDOW(e.window), x / scale, y / scale);
        return ok_status();
    });
}

Status set_size(const std::string& label, int width, int height) {
    return with_window<Unit>(label, [width, height](WindowEntry& e) -> Status {
        if (e.layer) return ok_status();  // anchored to every edge
        e.wanted_size = {width, height};
        int scale = std::max(1, gtk_widget_get_scale_factor(e.window));
        if (gtk_window_get_resizable(GTK_WINDOW(e.window))) {
            gtk_window_resize(GTK_WINDOW(e.window), width / scale, height / scale);
        } else {
            gtk_widget_set_size_request(e.window, width / scale, height / scale);
        }
        return ok_status();
    });
}

Status close_window(const std::string& label) {
    return with_window<Unit>(label, [](WindowEntry& e) -> Status {
        gtk_widget_destroy(e.window);
        return ok_status();
    });
}

void watch_compositing(std::function<void(bool composited)> changed) {
    post_to_main([changed = std::move(changed)] {
        GdkScreen* screen = gdk_screen_get_default();
        if (!screen) return;
        auto* callback = new std::function<void(bool)>(changed);
        g_signal_connect_data(
            screen, "composited-changed",
            G_CALLBACK(+[](GdkScreen* s, gpointer data) {
                (*static_cast<std::function<void(bool)>*>(data))(gdk_screen_is_composited(s) != FALSE);
            }),
            callback, [](gpointer data, GClosure*) { delete static_cast<std::function<void(bool)>*>(data); },
            GConnectFlags(0));
        (*callback)(gdk_screen_is_composited(screen) != FALSE);
    });
}

}  // namespace orvanta::shell
