// A window of ours embedded by another program, the way a panel's XEmbed
// tray embeds GTK's tray icon: GDK's miscount of its map stays off standard
// error, while the same message anywhere else, and every other one, goes
// out as before.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/plug_embedding.hpp"

namespace orvanta {
namespace {

constexpr const char* kMiscount =
    "gdk_window_thaw_toplevel_updates: assertion 'window->update_and_descendants_freeze_count > 0' failed";

// Runs the main loop until `done` holds or a few seconds have passed.
template <class Done>
void spin_until(Done done) {
    gint64 until = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while (!done() && g_get_monotonic_time() < until) g_main_context_iteration(nullptr, FALSE);
}

struct Watch {
    Window icon = 0;
    bool mapped = false;
};

// Says what GDK says as it counts the map of the embedded window; runs after
// the program's own filter, as GDK's handling of the event does.
GdkFilterReturn miscount_on_map(GdkXEvent* native, GdkEvent*, gpointer data) {
    auto* watch = static_cast<Watch*>(data);
    const auto* event = static_cast<const XEvent*>(native);
    if (event->type == MapNotify && event->xmap.window == watch->icon && !watch->mapped) {
        watch->mapped = true;
        g_log("Gdk", G_LOG_LEVEL_CRITICAL, "%s", kMiscount);
        g_log("Gdk", G_LOG_LEVEL_CRITICAL, "%s", "another critical at the embedding");
    }
    return GDK_FILTER_CONTINUE;
}

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(EmbeddedWindow, OnlyTheMiscountOfItsMapIsKeptOffStandardError) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    shell::quiet_embedded_map_miscount();
    Watch watch;
    gdk_window_add_filter(nullptr, miscount_on_map, &watch);

    char path[] = "/tmp/orvanta-stderr-XXXXXX";
    int file = mkstemp(path);
    ASSERT_GE(file, 0);
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);

    Display* panel = XOpenDisplay(nullptr);
    ASSERT_NE(panel, nullptr);
    Window tray = XCreateSimpleWindow(panel, DefaultRootWindow(panel), 0, 0, 100, 40, 0, 0, 0);
    XMapWindow(panel, tray);
    XSync(panel, False);
    GtkWidget* icon = gtk_plug_new(0);
    gtk_widget_set_size_request(icon, 24, 24);
    gtk_widget_show(icon);
    spin_until([&] { return gtk_widget_get_realized(icon); });
    watch.icon = static_cast<Window>(gtk_plug_get_id(GTK_PLUG(icon)));
    XReparentWindow(panel, watch.icon, tray, 0, 0);
    XSync(panel, False);
    spin_until([&] { return gtk_plug_get_embedded(GTK_PLUG(icon)); });
    XMapWindow(panel, watch.icon);
    XSync(panel, False);
    spin_until([&] { return watch.mapped; });
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
    // Away from a map, the same message is GDK's word on something else.
    g_log("Gdk", G_LOG_LEVEL_CRITICAL, "%s", kMiscount);

    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(file);
    const std::string said = read_all(path);
    unlink(path);
    EXPECT_TRUE(watch.mapped);
    EXPECT_NE(said.find("another critical at the embedding"), std::string::npos) << said;
    std::size_t first = said.find(kMiscount);
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(kMiscount, first + 1), std::string::npos) << "the miscount of the map went out:\n" << said;
    gtk_widget_destroy(icon);
    XCloseDisplay(panel);
}

}  // namespace
}  // namespace orvanta
