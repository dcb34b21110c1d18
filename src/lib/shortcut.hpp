#pragma once
// The global show/hide shortcut: what the program registers with the
// shortcut service, and what it does when the combination is pressed.
#include <functional>
#include <string>
#include <string_view>

#include "lib/app_state.hpp"
#include "lib/window_host.hpp"
#include "util/result.hpp"

namespace orvanta {

enum class KeyState { pressed, released };

// Called on the service's listener thread for every press and release of a
// registered combination, with the accelerator text it was registered as.
using ShortcutHandler = std::function<void(const std::string& accelerator, KeyState state)>;

// System-wide key combinations. Registration calls come from the main
// thread; the handler runs on the service's own thread.
class GlobalShortcutService {
public:
    virtual ~GlobalShortcutService() = default;
    // Fails when the text cannot be parsed, the combination is registered
    // already or held by another client, or there is no window system.
    virtual Status register_shortcut(std::string_view accelerator) = 0;
    virtual Status unregister_shortcut(std::string_view accelerator) = 0;
    virtual Status unregister_all() = 0;
    // Same key combination, whatever its spelling; unparsable = false.
    virtual bool is_registered(std::string_view accelerator) = 0;
};

// Releases every shortcut, then grabs the stored show/hide binding (the
// default when the settings cannot be read). Never fails: a binding that
// cannot be grabbed just does not work. `state` null = nothing to register.
void register_show_hide_shortcut(GlobalShortcutService& service, AppState* state);

// A press toggles the overlay; releases and errors are dropped.
void on_global_shortcut(WindowHost& windows, AppState* state, const std::string& accelerator, KeyState key_state);

}  // namespace orvanta
