#include "lib/shortcut_port.hpp"

#include "lib/app.hpp"
#include "lib/shell_window_host.hpp"
#include "lib/shortcut_x11.hpp"
#include "lib/tray_ports.hpp"

namespace orvanta {

GlobalShortcutPort::GlobalShortcutPort(GlobalShortcutService& service, std::function<AppState*()> state)
    : service_(service), state_(std::move(state)) {}

void GlobalShortcutPort::register_show_hide_shortcut() {
    orvanta::register_show_hide_shortcut(service_, state_ ? state_() : nullptr);
}

bool GlobalShortcutPort::is_registered(std::string_view accelerator) { return service_.is_registered(accelerator); }

Status GlobalShortcutPort::register_accelerator(std::string_view accelerator) {
    return service_.register_shortcut(accelerator);
}

Status GlobalShortcutPort::unregister_accelerator(std::string_view accelerator) {
    return service_.unregister_shortcut(accelerator);
}

GlobalShortcutService& global_shortcut_service() {
    // Never destroyed: the listener may be waiting on the main loop when the
    // process ends.
    static auto* service = new X11GlobalShortcuts([](const std::string& accelerator, KeyState state) {
        on_global_shortcut(shell_window_host(), find_app_state(), accelerator, state);
    });
    return *service;
}

ShortcutPort& shortcut_port() {
    static auto* port = new GlobalShortcutPort(global_shortcut_service(), find_app_state);
    return *port;
}

}  // namespace orvanta
