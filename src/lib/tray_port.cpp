#include "lib/tray_port.hpp"

#include "lib/app.hpp"
#include "lib/tray_menu.hpp"
#include "lib/tray_ports.hpp"

namespace orvanta {

TrayMenuPort::TrayMenuPort(std::function<AppState*()> state, settings::EnvGetter env)
    : state_(std::move(state)), env_(std::move(env)) {}

Status TrayMenuPort::refresh_tray_menu() { return orvanta::refresh_tray_menu(state_ ? state_() : nullptr, env_); }

TrayPort& tray_port() {
    static auto* port = new TrayMenuPort(find_app_state, settings::process_env());
    return *port;
}

}  // namespace orvanta
