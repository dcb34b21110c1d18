/* What the bench's own web views share: one page served from a custom
 * scheme, and the screen area they fill. */
#pragma once

#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

static void one_page_request(WebKitURISchemeRequest *request, gpointer page) {
    size_t length = strlen(page);
    GInputStream *stream = g_memory_input_stream_new_from_data(page, (gssize)length, NULL);
    webkit_uri_scheme_request_finish(request, stream, (gint64)length, "text/html");
    g_object_unref(stream);
}

/* Serves `page` (static text) for every address on `scheme`. */
static void serve_one_page(const char *scheme, const char *page) {
    webkit_web_context_register_uri_scheme(webkit_web_context_get_default(), scheme, one_page_request, (gpointer)page,
                                           NULL);
}

/* The primary monitor's area, else the first's, else 1280 x 720. */
static GdkRectangle screen_area(void) {
    GdkRectangle area = {0, 0, 1280, 720};
    GdkMonitor *monitor = gdk_display_get_primary_monitor(gdk_display_get_default());
    if (!monitor) monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
    if (monitor) gdk_monitor_get_geometry(monitor, &area);
    return area;
}
