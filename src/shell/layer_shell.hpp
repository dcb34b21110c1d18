#pragma once
// The overlay as a layer surface on Wayland compositors that offer the
// layer-shell protocol (wlroots compositors, KDE and others), through
// gtk-layer-shell loaded at run time: where the library or the protocol is
// missing, windows stay ordinary top-level windows.
#include <gtk/gtk.h>

namespace orvanta::shell::layer_shell {

// Before GTK opens its display: whether the session's Wayland compositor
// offers the protocol and the library can be loaded. Connects once to the
// compositor of WAYLAND_DISPLAY and asks for its globals.
bool offered_by_session();

// After GTK opened its display: the library is loaded and GTK runs on a
// Wayland display whose compositor offers the protocol.
bool usable();

// Makes a window, not realized yet, a surface of the overlay layer
// anchored to every edge of its monitor, reserving no room and pushed by
// none, that takes the keyboard while it is mapped.
void make_overlay(GtkWindow* window);

// Whether the surface takes the keyboard while it is mapped.
void set_takes_keyboard(GtkWindow* window, bool takes);

// The monitor the surface covers the next time it is mapped.
void set_monitor(GtkWindow* window, GdkMonitor* monitor);

}  // namespace orvanta::shell::layer_shell
