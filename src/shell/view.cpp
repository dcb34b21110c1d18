// Views: a window and its web view built from a spec, with the page handlers attached.
#include "shell/shell.hpp"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
// Xlib's macro would shadow our Status type.
#undef Status
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <functional>
#include <string>

#include <fmt/format.h>

#include "shell/layer_shell.hpp"
#include "shell/main_thread.hpp"
#include "shell/redraw_changes.hpp"
#include "shell/renderer.hpp"
#include "shell/shell_internal.hpp"

namespace orvanta::shell {
using namespace internal;

namespace {

void keep_every_motion(GtkWidget* widget, gpointer) {
    if (GdkWindow* window = gtk_widget_get_window(widget)) gdk_window_set_event_compression(window, FALSE);
}

void on_window_destroy(GtkWidget* widget, gpointer data) {
    auto* label = static_cast<std::string*>(data);
    if (state) {
        auto it = state->windows.find(*label);
        if (it != state->windows.end() && it->second.window == widget) state->windows.erase(it);
    }
}

// The program decides, on a later turn of the loop: what it does may
// destroy this very window, which GTK is still handling the event for.
gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
    if (!state || !state->config.close_requested) return FALSE;
    post_to_main([label = *static_cast<std::string*>(data)] {
        if (state && state->config.close_requested && find(label)) state->config.close_requested(label);
    });
    return TRUE;
}

// GTK asks a Wayland compositor to decorate a window that GTK does not
// decorate itself (KDE's server-decoration protocol), and KWin then frames
// an undecorated window in its own title bar. Said once the window is
// realized, before its first map; GDK keeps to it at every later map.
void draws_own_decorations(GtkWidget* window) {
#ifdef GDK_WINDOWING_WAYLAND
    GdkWindow* gdk_window = gtk_widget_get_window(window);
    if (gdk_window && GDK_IS_WAYLAND_WINDOW(gdk_window)) gdk_wayland_window_announce_csd(gdk_window);
#else
    (void)window;
#endif
}

GdkPixbuf* icon_pixbuf() {
    const auto& rgba = state->config.icon_rgba;
    if (rgba.size() != 32 * 32 * 4) return nullptr;
    auto* copy = static_cast<guchar*>(g_memdup2(rgba.data(), rgba.size()));
    return gdk_pixbuf_new_from_data(copy, GDK_COLORSPACE_RGB, TRUE, 8, 32, 32, 32 * 4,
                                    [](guchar* pixels, gpointer) { g_free(pixels); }, nullptr);
}

// Features this WebKit does not know are left alone.
static void apply_features(WebKitSettings* settings, const std::vector<std::pair<std::string, bool>>& wanted) {
    if (wanted.empty()) return;
    WebKitFeatureList* all = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(all); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(all, i);
        for (const auto& [id, on] : wanted) {
            if (id == webkit_feature_get_identifier(feature)) webkit_settings_set_feature_enabled(settings, feature, on);
        }
    }
    webkit_feature_list_unref(all);
}

// The web view of a window, its page handlers attached; its page not yet loaded.
WebKitWebView* make_view(const WindowSpec& spec) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    auto* label_copy = new std::string(spec.label);
    g_object_set_data_full(G_OBJECT(content), "orvanta-label", label_copy,
                           [](gpointer p) { delete static_cast<std::string*>(p); });
    g_signal_connect(content, "script-message-with-reply-received::orvanta", G_CALLBACK(on_script_message),
                     label_copy);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "orvanta", nullptr);
    g_signal_connect(content, "script-message-received::orvantaConsole", G_CALLBACK(on_console_message), label_copy);
    webkit_user_content_manager_register_script_message_handler(content, "orvantaConsole");
    WebKitUserScript* console_script =
        webkit_user_script_new(kConsoleScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, console_script);
    webkit_user_script_unref(console_script);

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, g_getenv("ORVANTA_DEVTOOLS") != nullptr);
    // Only on X11, where the program tests run each renderer path; on a
    // Wayland layer surface the engine keeps its defaults.
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default()))
        apply_features(settings, spec.drawing_surface ? chosen_page_features() : chosen_document_features());

    // A related view runs in its relative's web process (and so its context);
    // its own content manager and settings still apply to its page alone.
    WindowEntry* relative = spec.share_process_with ? find(*spec.share_process_with) : nullptr;
    auto* view = relative ? WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", relative->view,
                                                         "user-content-manager", content, "settings", settings,
                                                         nullptr))
                          : WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", state->context,
                                                         "user-content-manager", content, "settings", settings,
                                                         nullptr));
    g_object_unref(content);
    g_object_unref(settings);
    if (spec.transparent) {
        GdkRGBA clear = {0, 0, 0, 0};
        webkit_web_view_set_background_color(view, &clear);
    }
    // GDK hands on only the newest of the motion events that queue up while
    // a frame is laid out and painted; the engine lists as coalesced moves
    // only those it was given, so a quick stroke lost its corners and most
    // of its length. The drawing surface wants every move, on the view's
    // window and on the top-level one (build_on_main) that receives them
    // under a window manager's frame.
    if (spec.drawing_surface) g_signal_connect(view, "realize", G_CALLBACK(keep_every_motion), nullptr);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
    g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
    return view;
}

void load_page(WebKitWebView* view, const WindowSpec& spec) {
    std::string uri = fmt::format("{}/{}", kOrigin, spec.page);
    webkit_web_view_load_uri(view, uri.c_str());
}

// Without a GPU, WebKit's whole-window paint of every frame and the X
// server's copies of it outweighed the page's own work for a stroke.
void choose_repaint(GtkWidget* window, WebKitWebView* view, const WindowSpec& spec) {
    if (spec.drawing_surface && GDK_IS_X11_DISPLAY(gdk_display_get_default()) && chosen_redraw_only_changes())
        redraw_only_changes(window, GTK_WIDGET(view));
}

Status build_on_main(const WindowSpec& spec) {
    if (find(spec.label)) return make_error(fmt::format("a window labelled \"{}\" already exists", spec.label));

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!window) return make_error("the window could not be created");
    gtk_window_set_title(GTK_WINDOW(window), spec.title.c_str());
    gtk_window_set_decorated(GTK_WINDOW(window), spec.decorations);
    gtk_window_set_resizable(GTK_WINDOW(window), spec.resizable);
    if (spec.resizable) {
        gtk_window_set_default_size(GTK_WINDOW(window), spec.width, spec.height);
    } else {
        gtk_widget_set_size_request(window, spec.width, spec.height);
    }
    if (spec.always_on_top) gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
    if (spec.skip_taskbar) {
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
        gtk_window_set_skip_pager_hint(GTK_WINDOW(window), TRUE);
    }
    if (GdkPixbuf* icon = icon_pixbuf()) {
        gtk_window_set_icon(GTK_WINDOW(window), icon);
        g_object_unref(icon);
    }
    if (spec.transparent) {
        GdkScreen* screen = gtk_widget_get_screen(window);
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(window, visual);
        gtk_widget_set_app_paintable(window, TRUE);
    }
    // Before the window is realized: that is when its surface gets its role.
    bool layer = spec.layer_overlay && layer_shell::usable();
    if (layer) {
        layer_shell::make_overlay(GTK_WINDOW(window));
    } else if (spec.position) {
        gtk_window_move(GTK_WINDOW(window), spec.position->first, spec.position->second);
    } else {
        if (std::optional<GdkRectangle> area = primary_work_area(gtk_widget_get_display(window))) {
            gtk_window_move(GTK_WINDOW(window), area->x + (area->width - spec.width) / 2,
                            area->y + (area->height - spec.height) / 2);
        }
    }

    WebKitWebView* view = make_view(spec);
    if (spec.drawing_surface) g_signal_connect(window, "realize", G_CALLBACK(keep_every_motion), nullptr);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    auto* destroy_label = new std::string(spec.label);
    g_signal_connect_data(window, "destroy", G_CALLBACK(on_window_destroy), destroy_label,
                          [](gpointer p, GClosure*) { delete static_cast<std::string*>(p); }, GConnectFlags(0));
    g_signal_connect_data(window, "delete-event", G_CALLBACK(on_delete_event), new std::string(spec.label),
                          [](gpointer p, GClosure*) { delete static_cast<std::string*>(p); }, GConnectFlags(0));
    state->windows[spec.label] = WindowEntry{window, view, spec.always_on_top, false, spec.skip_taskbar, layer};
    state->windows[spec.label].centred = !layer && !spec.position;

    state->windows[spec.label].spec = spec;

    load_page(view, spec);
    gtk_widget_show(GTK_WIDGET(view));
    gtk_widget_realize(window);
    if (!spec.decorations && !layer) draws_own_decorations(window);
    choose_repaint(window, view, spec);
    if (spec.visible) gtk_widget_show(window);
    return ok_status();
}

}  // namespace

// A view whose web process ended shows nothing of a page loaded into it
// again where the window repaints only what changed: a new view takes its
// place, its page loaded afresh.
void internal::replace_view(WindowEntry& e) {
    stop_redrawing_only_changes(e.window);
    WebKitWebView* old = e.view;
    WebKitWebView* view = make_view(e.spec);
    e.view = view;
    gtk_container_remove(GTK_CONTAINER(e.window), GTK_WIDGET(old));
    gtk_container_add(GTK_CONTAINER(e.window), GTK_WIDGET(view));
    load_page(view, e.spec);
    gtk_widget_show(GTK_WIDGET(view));
    // The keyboard focus left with the old view; a window that has the
    // keyboard hands no key to a view that is not its focus widget.
    gtk_widget_grab_focus(GTK_WIDGET(view));
    choose_repaint(e.window, view, e.spec);
}

Status build_window(const WindowSpec& spec) {
    return run_on_main_sync([&]() -> Status {
        if (!state) return make_error("the shell is not running");
        return build_on_main(spec);
    });
}

}  // namespace orvanta::shell
