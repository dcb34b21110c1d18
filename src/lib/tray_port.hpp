#pragma once
// The command room's TrayPort over the real tray menu; tray_port() of
// lib/tray_ports.hpp is this one over the registered state.
#include <functional>

#include "commands/ports.hpp"
#include "lib/app_state.hpp"
#include "settings/settings.hpp"

namespace orvanta {

class TrayMenuPort final : public TrayPort {
public:
    // `state` is asked at every call: the record may appear after the port.
    TrayMenuPort(std::function<AppState*()> state, settings::EnvGetter env);
    Status refresh_tray_menu() override;

private:
    std::function<AppState*()> state_;
    settings::EnvGetter env_;
};

}  // namespace orvanta
