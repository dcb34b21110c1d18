#pragma once
// The command room's ShortcutPort over a global-shortcut service;
// shortcut_port() of lib/tray_ports.hpp is this one over the X service.
#include <functional>

#include "commands/ports.hpp"
#include "lib/shortcut.hpp"

namespace orvanta {

class GlobalShortcutPort final : public ShortcutPort {
public:
    // `state` is asked at every call: the record may appear after the port.
    GlobalShortcutPort(GlobalShortcutService& service, std::function<AppState*()> state);

    void register_show_hide_shortcut() override;
    bool is_registered(std::string_view accelerator) override;
    Status register_accelerator(std::string_view accelerator) override;
    Status unregister_accelerator(std::string_view accelerator) override;

private:
    GlobalShortcutService& service_;
    std::function<AppState*()> state_;
};

// The program's one service on the X server, created on first use; its
// presses toggle the overlay through the real window host.
GlobalShortcutService& global_shortcut_service();

}  // namespace orvanta
