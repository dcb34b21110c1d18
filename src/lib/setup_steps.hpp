#pragma once
// The steps of setup that live in rooms of their own.
#include <memory>

#include "lib/app_state.hpp"
#include "util/result.hpp"

namespace orvanta {

std::shared_ptr<HttpPort> create_http_client();       // null = cannot be created (fatal)
Status setup_tray(AppState& state);                    // failures fail setup
void register_show_hide_shortcut(AppState& state);     // always succeeds
void start_startup_checks(AppState& state);            // returns at once

}  // namespace orvanta
