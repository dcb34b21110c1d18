#pragma once
// Showing, hiding and toggling the overlay and opening the settings window.
// `state` may be null: before setup has created it only the windows change.
#include <string>

#include "lib/app_state.hpp"
#include "lib/window_host.hpp"
#include "util/result.hpp"

namespace orvanta {

Status show_main_window(WindowHost& host, AppState* state);
Status hide_main_window(WindowHost& host, AppState* state);
Status toggle_main_window(WindowHost& host, AppState* state);
Status hide_settings_window(WindowHost& host);
// Returns at once; the opening runs on a thread of its own.
void open_settings_window(WindowHost& host, AppState* state, std::string tab);
void show_settings_window(WindowHost& host, AppState* state, const std::string& tab);

// A window manager's close request (Alt+F4) for a window does what the
// window's own close button does: the overlay's quits the program, the
// settings window's hides it and gives the overlay back.
void answer_close_request(const std::string& label);

}  // namespace orvanta
