#include "lib/tray_ports.hpp"

namespace orvanta {
namespace {

// Until the tray and the grab land there is nothing to relabel and no
// shortcut to register.
class NoTray final : public TrayPort {
public:
    Status refresh_tray_menu() override { return ok_status(); }
};

class NoShortcuts final : public ShortcutPort {
public:
    void register_show_hide_shortcut() override {}
    bool is_registered(std::string_view) override { return false; }
    Status register_accelerator(std::string_view) override {
        return make_error("global shortcuts are not available yet");
    }
    Status unregister_accelerator(std::string_view) override { return ok_status(); }
};

}  // namespace

TrayPort& tray_port() {
    static NoTray tray;
    return tray;
}

ShortcutPort& shortcut_port() {
    static NoShortcuts shortcuts;
    return shortcuts;
}

}  // namespace orvanta
