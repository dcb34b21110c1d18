// Windows of ours that another program embeds (GTK's tray icon in an XEmbed panel).
#pragma once

namespace orvanta::shell {

// Where a panel's tray takes icons by XEmbed only, the indicator falls back
// to GTK's own tray icon, and GDK miscounts the map of that embedded window:
// "gdk_window_thaw_toplevel_updates: assertion ... failed", a critical on
// standard error at the embedding, which GDK then ignores (the assertion
// returns before anything changes). That one message is dropped while GDK
// handles the map of an embedded window of ours; every other message, and
// this one anywhere else, goes out as before. X11 only; call once, after
// GTK is initialised.
void quiet_embedded_map_miscount();

}  // namespace orvanta::shell
