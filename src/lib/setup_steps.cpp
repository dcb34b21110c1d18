#include "lib/setup_steps.hpp"

#include "lib/shortcut.hpp"
#include "lib/shortcut_port.hpp"
#include "shell/net/curl_http.hpp"

namespace orvanta {

std::shared_ptr<HttpPort> create_http_client() {
    auto client = net::CurlHttpClient::create();
    if (!client.ok()) return nullptr;
    return std::move(client).value();
}

void register_show_hide_shortcut(AppState& state) {
    orvanta::register_show_hide_shortcut(global_shortcut_service(), &state);
}

namespace {

Status place_overlay(SetupHost& host) {
    host.keep_overlay_above();
    // Both are asked every time: a failing query is a broken display, even
    // when the other one would have answered.
    auto current = host.current_monitor();
    auto primary = host.primary_monitor();
    if (!current.ok()) return make_error(current.error());
    if (!primary.ok()) return make_error(primary.error());
    std::optional<shell::Monitor> monitor = *current ? *current : *primary;
    if (!monitor) return ok_status();
    if (Status s = host.move_overlay(monitor->x, monitor->y); !s.ok()) return s;
    return host.size_overlay(monitor->width, monitor->height);
}

}  // namespace

Status open_overlay_and_tray(AppState& state, SetupHost& host, const settings::EnvGetter& env) {
    if (Status s = host.build_overlay(); !s.ok()) return s;
    if (host.overlay_exists()) {
        if (Status s = place_overlay(host); !s.ok()) return s;
    }
    if (Status s = host.show_overlay(state); !s.ok()) return s;

    auto document = settings::load_settings(state.settings_path);
    const std::string language = tray_language(document.ok() ? &*document : nullptr, env);
    if (Status s = host.create_tray(state, tray_labels(language)); !s.ok()) return s;

    host.register_shortcut(state);
    host.start_startup_checks(state);
    return ok_status();
}

}  // namespace orvanta
