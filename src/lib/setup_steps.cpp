#include "lib/setup_steps.hpp"

#include "lib/app.hpp"
#include "lib/command_context.hpp"
#include "lib/shell_window_host.hpp"
#include "lib/shortcut.hpp"
#include "lib/shortcut_port.hpp"
#include "lib/tray_indicator.hpp"
#include "lib/tray_menu.hpp"
#include "settings/settings.hpp"
#include "shell/net/curl_http.hpp"

namespace orvanta {

std::shared_ptr<HttpPort> create_http_client() {
    auto client = net::CurlHttpClient::create();
    if (!client.ok()) return nullptr;
    return std::move(client).value();
}

Status setup_tray(AppState& state) {
    auto document = settings::load_settings(state.settings_path);
    std::string language = tray_language(document.ok() ? &*document : nullptr, settings::process_env());
    return create_tray(state, tray_labels(language), [](std::string_view item_id) {
        CommandContext* ports = find_command_context();
        if (!ports) return;
        TrayMenuContext context{shell_window_host(), ports->events, &ports->state,
                                [ports](int code) { ports->windows.exit_app(code); }};
        handle_menu_event(context, item_id);
    });
}

void register_show_hide_shortcut(AppState& state) {
    orvanta::register_show_hide_shortcut(global_shortcut_service(), &state);
}

}  // namespace orvanta
