// A window that repaints, for each new frame of its web view, only the
// pixels that changed.
#pragma once

#include <gtk/gtk.h>

namespace orvanta::shell {

// WebKit repaints the whole view for every frame it hands over. Where the
// window is drawn on the CPU (no GPU), that full-window paint, and the X
// server's copies of it, cost more than the page's own work for a small
// change such as a pen stroke. From now on each frame of `view` is drawn
// off screen first, compared with the frame before, and only the boxes that
// differ are painted into `window`. `view` fills `window`; both must be
// realized. Lasts as long as `window`.
void redraw_only_changes(GtkWidget* window, GtkWidget* view);

// The window is painted whole again, as WebKit paints it: before its view
// is taken out for another (whose frames are then compared anew).
void stop_redrawing_only_changes(GtkWidget* window);

}  // namespace orvanta::shell
