/* The web engine's own floor for drawing: a transparent, undecorated window
 * the size of the screen with one web view on a transparent background, as
 * the overlay's, showing a page that strokes a line to every pointer move at
 * once on one full-window canvas. The engine paints as it does by default.
 * The bench draws on it beside Orvanta under the same X server. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

#include "one_page.h"

static const char kPage[] =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>floor</title>"
    "<style>html,body{margin:0;width:100%;height:100%;overflow:hidden;background:transparent}"
    "canvas{display:block;position:absolute;top:0;left:0}</style></head>"
    "<body><canvas id=\"c\"></canvas><script>"
    "const c=document.getElementById('c');const r=devicePixelRatio||1;"
    "c.width=Math.floor(innerWidth*r);c.height=Math.floor(innerHeight*r);"
    "c.style.width=innerWidth+'px';c.style.height=innerHeight+'px';"
    "const g=c.getContext('2d');g.scale(r,r);g.lineWidth=4;g.lineCap='round';g.lineJoin='round';"
    "g.strokeStyle='#ff2549';let last=null;"
    "c.addEventListener('mousedown',e=>{last=[e.clientX,e.clientY];});"
    "c.addEventListener('mousemove',e=>{if(!last)return;g.beginPath();g.moveTo(last[0],last[1]);"
    "g.lineTo(e.clientX,e.clientY);g.stroke();last=[e.clientX,e.clientY];});"
    "addEventListener('mouseup',()=>{last=null;});"
    "</script></body></html>";

static void on_load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
    (void)view;
    (void)data;
    if (event != WEBKIT_LOAD_FINISHED) return;
    printf("floor: page loaded\n");
    fflush(stdout);
}

int main(int argc, char **argv) {
    gtk_init(&argc, &argv);
    serve_one_page("floor", kPage);
    GdkRectangle area = screen_area();

    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "floor");
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
    gtk_widget_set_size_request(window, area.width, area.height);
    GdkVisual *visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window));
    if (visual) gtk_widget_set_visual(window, visual);
    gtk_widget_set_app_paintable(window, TRUE);
    gtk_window_move(GTK_WINDOW(window), area.x, area.y);

    GtkWidget *view = webkit_web_view_new();
    GdkRGBA clear = {0, 0, 0, 0};
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &clear);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "floor://localhost/index.html");
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
