// A window that takes no input: its page has nothing to show (the overlay
// without its settings), and a full-screen window kept above the others must
// not then stand between the user and the desktop. Clicks go to whatever
// lies beneath, the window manager is told not to give it the keyboard, and
// a window that has the keyboard gives it up.
#include "shell/shell.hpp"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
// Xlib's macro would shadow our Status type.
#undef Status
#endif
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "shell/layer_shell.hpp"
#include "shell/shell_internal.hpp"

namespace orvanta::shell::internal {
namespace {

// Without a window manager nobody else moves the focus off a window that
// refuses it: the keyboard goes back to the window under the pointer.
void give_keyboard_away(WindowEntry& e) {
#ifdef GDK_WINDOWING_X11
    GdkWindow* gdk_window = gtk_widget_get_window(e.window);
    if (!gdk_window || !GDK_IS_X11_WINDOW(gdk_window) || !gtk_window_is_active(GTK_WINDOW(e.window))) return;
    GdkDisplay* display = gdk_window_get_display(gdk_window);
    gdk_x11_display_error_trap_push(display);
    XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), PointerRoot, RevertToPointerRoot, CurrentTime);
    gdk_x11_display_error_trap_pop_ignored(display);
#else
    (void)e;
#endif
}

void apply(WindowEntry& e, bool ignore) {
    e.ignores_input = ignore;
    // Kept by GTK across unmaps and realizes: every later show is inert too.
    if (ignore) {
        cairo_region_t* nothing = cairo_region_create();
        gtk_widget_input_shape_combine_region(e.window, nothing);
        cairo_region_destroy(nothing);
    } else {
        gtk_widget_input_shape_combine_region(e.window, nullptr);
    }
    gtk_window_set_accept_focus(GTK_WINDOW(e.window), !ignore);
    if (e.layer) layer_shell::set_takes_keyboard(GTK_WINDOW(e.window), !ignore);
    if (ignore) {
        give_keyboard_away(e);
    } else if (gtk_widget_get_visible(e.window) && !e.hidden_by_program) {
        gtk_window_present(GTK_WINDOW(e.window));
        gtk_widget_grab_focus(GTK_WIDGET(e.view));
    }
}

// One line, of a length a person reads: the page chose the words, not the layout.
std::string one_line(const std::string& text) {
    constexpr std::size_t kMost = 1000;
    std::string line;
    for (char c : text.substr(0, kMost)) {
        auto byte = static_cast<unsigned char>(c);
        line += byte < 0x20 || byte == 0x7f ? ' ' : c;
    }
    return line;
}

}  // namespace

Status ignore_input_for_page(const std::string& label, const std::string& args_json) {
    WindowEntry* e = find(label);
    if (!e) return window_error(label);
    auto args = nlohmann::json::parse(args_json, nullptr, false);
    if (!args.is_object() || !args.contains("ignore") || !args["ignore"].is_boolean())
        return make_error("ignore_input needs {\"ignore\": true or false}");
    bool ignore = args["ignore"].get<bool>();
    if (e->ignores_input != ignore) apply(*e, ignore);
    if (ignore && !e->input_notice_given && args.contains("notice") && args["notice"].is_string()) {
        std::string notice = one_line(args["notice"].get<std::string>());
        if (!notice.empty()) {
            e->input_notice_given = true;
            std::fprintf(stderr, "[%s] %s\n", state->config.app_name.c_str(), notice.c_str());
            std::fflush(stderr);
        }
    }
    return ok_status();
}

void take_input_again(WindowEntry& e) {
    if (e.ignores_input) apply(e, false);
}

}  // namespace orvanta::shell::internal
