// Windows of ours that another program embeds: GDK's miscount of their map kept off standard error.
#include "shell/plug_embedding.hpp"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#include <gtk/gtkx.h>
#endif
#include <gtk/gtk.h>

#include <cstring>

namespace orvanta::shell {
namespace {

#ifdef GDK_WINDOWING_X11
constexpr const char* kMiscount =
    "gdk_window_thaw_toplevel_updates: assertion 'window->update_and_descendants_freeze_count > 0' failed";

// Set from the filter that sees an X event before GDK handles it, so it
// holds while GDK handles that one event: the next event, or the main
// loop's next turn, ends it.
bool handling_embedded_map = false;

gboolean end_of_map(gpointer) {
    handling_embedded_map = false;
    return G_SOURCE_REMOVE;
}

GdkFilterReturn watch_maps(GdkXEvent* native, GdkEvent*, gpointer) {
    const auto* event = static_cast<const XEvent*>(native);
    handling_embedded_map = false;
    if (event->type != MapNotify || event->xmap.event != event->xmap.window) return GDK_FILTER_CONTINUE;
    GdkWindow* window = gdk_x11_window_lookup_for_display(gdk_display_get_default(), event->xmap.window);
    gpointer widget = nullptr;
    if (window) gdk_window_get_user_data(window, &widget);
    handling_embedded_map = widget && GTK_IS_PLUG(widget);
    if (handling_embedded_map) g_idle_add_full(G_PRIORITY_HIGH, end_of_map, nullptr, nullptr);
    return GDK_FILTER_CONTINUE;
}

void pass_on_unless_miscount(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    if (handling_embedded_map && message && std::strcmp(message, kMiscount) == 0) return;
    g_log_default_handler(domain, level, message, nullptr);
}
#endif

}  // namespace

void quiet_embedded_map_miscount() {
#ifdef GDK_WINDOWING_X11
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) return;
    gdk_window_add_filter(nullptr, watch_maps, nullptr);
    g_log_set_handler("Gdk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                      pass_on_unless_miscount, nullptr);
#endif
}

}  // namespace orvanta::shell
