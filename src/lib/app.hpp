#pragma once
// The managed application state, looked up by every handler.
#include "lib/app_state.hpp"

namespace orvanta {

// Null until setup has created the record; never destroyed afterwards.
AppState* find_app_state();
void register_app_state(AppState* state);

}  // namespace orvanta
