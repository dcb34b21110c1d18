/* The cost of the web engine alone: a window the size of the screen with one
 * web view that loads one small page from a custom scheme, and on
 * Control+comma a second 700 x 760 window with a web view of its own. The
 * bench runs it beside Orvanta under the same X server and compares. */
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

#include "one_page.h"

static const char kPage[] =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>blank</title>"
    "<style>body{margin:0;font:16px sans-serif;background:#202020;color:#f0f0f0}"
    "main{margin:40px}</style></head>"
    "<body><main><h1>Blank page</h1><p>One small page from a custom scheme.</p></main></body></html>";

static void on_load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
    (void)view;
    if (event != WEBKIT_LOAD_FINISHED) return;
    printf("blank: %s page loaded\n", (const char *)data);
    fflush(stdout);
}

static GtkWidget *open_window(const char *name, int width, int height, gboolean centred) {
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), name);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    if (centred) gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    else gtk_window_move(GTK_WINDOW(window), 0, 0);
    GtkWidget *view = webkit_web_view_new();
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), (gpointer)name);
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "blank://localhost/index.html");
    gtk_widget_show_all(window);
    return window;
}

static gboolean on_key(GtkWidget *widget, GdkEventKey *event, gpointer data) {
    (void)widget;
    GtkWidget **second = data;
    if ((event->state & GDK_CONTROL_MASK) && event->keyval == GDK_KEY_comma && !*second) {
        *second = open_window("second", 700, 760, TRUE);
        return TRUE;
    }
    return FALSE;
}

int main(int argc, char **argv) {
    gtk_init(&argc, &argv);
    serve_one_page("blank", kPage);
    GdkRectangle area = screen_area();
    static GtkWidget *second = NULL;
    GtkWidget *first = open_window("first", area.width, area.height, FALSE);
    g_signal_connect(first, "key-press-event", G_CALLBACK(on_key), &second);
    g_signal_connect(first, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_main();
    return 0;
}
