#include "lib/setup.hpp"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "lib/app.hpp"
#include "lib/fatal.hpp"
#include "lib/settings_location.hpp"
#include "lib/setup_steps.hpp"
#include "lib/shell_window_host.hpp"
#include "lib/windows.hpp"
#include "settings/settings.hpp"
#include "shell/shell.hpp"
#include "update_check/api_base_url.hpp"

namespace orvanta {
namespace {

std::atomic<AppState*> app_state{nullptr};

std::optional<std::string> process_env(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> passwd_home() {
    if (struct passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return std::string(entry->pw_dir);
    return std::nullopt;
}

shell::WindowSpec overlay_spec() {
    shell::WindowSpec spec;
    spec.label = kMainLabel;
    spec.page = "app.html";
    spec.title = "Orvanta";
    spec.width = 1280;
    spec.height = 720;
    spec.position = std::pair{0, 0};
    spec.resizable = true;
    spec.visible = false;
    spec.transparent = true;
    spec.decorations = false;
    spec.always_on_top = true;
    spec.skip_taskbar = true;
    spec.layer_overlay = true;
    spec.drawing_surface = true;
    return spec;
}

Status place_overlay() {
    (void)shell::set_always_on_top(kMainLabel, true);
    (void)shell::set_visible_on_all_workspaces(kMainLabel, true);
    (void)shell::set_skip_taskbar(kMainLabel, true);
    auto current = shell::current_monitor(kMainLabel);
    auto primary = shell::primary_monitor();
    if (!current.ok()) return make_error(current.error());
    if (!primary.ok()) return make_error(primary.error());
    std::optional<shell::Monitor> monitor = *current ? *current : *primary;
    if (!monitor) return ok_status();
    if (Status s = shell::set_position(kMainLabel, monitor->x, monitor->y); !s.ok()) return s;
    return shell::set_size(kMainLabel, monitor->width, monitor->height);
}

// The overlay is see-through only where something composites the screen.
void tell_about_compositing() {
    auto warned = std::make_shared<bool>(false);
    shell::watch_compositing([warned](bool composited) {
        if (!composited) {
            std::fprintf(stderr,
                         "[Orvanta] no compositing manager is running: the overlay cannot be see-through and covers "
                         "the screen in black; start one (picom, xcompmgr) or use a compositing desktop\n");
            *warned = true;
        } else if (*warned) {
            std::fprintf(stderr, "[Orvanta] a compositing manager is running: the overlay is see-through again\n");
            *warned = false;
        }
        std::fflush(stderr);
    });
}

}  // namespace

AppState* find_app_state() { return app_state.load(); }
void register_app_state(AppState* state) { app_state.store(state); }

Status setup_app() {
    SettingsLocation location = locate_settings(process_env, passwd_home());
    // A folder under the shared temporary directory must be ours alone, or
    // another user could plant or redirect the settings file.
    if (location.is_fallback) settings::set_private_fallback_dir(location.config_dir);
    settings::remove_leftover_temp_files(location.settings_path);
    copy_legacy_settings(location);

    std::shared_ptr<HttpPort> http = create_http_client();
    if (!http) fatal_stop("the HTTP client could not be created");
    std::string base_url = update_check::resolve_api_base_url(std::getenv("ORVANTA_API_BASE_URL"));

    auto* state = new AppState();  // lives as long as the process
    state->settings_path = location.settings_path;
    state->api_base_url = std::move(base_url);
    state->http_client = std::move(http);
    state->start_instant = std::chrono::steady_clock::now();
    register_app_state(state);

    if (Status s = shell::build_window(overlay_spec()); !s.ok()) return s;
    if (shell::window_exists(kMainLabel)) {
        if (Status s = place_overlay(); !s.ok()) return s;
    }
    if (Status s = show_main_window(shell_window_host(), state); !s.ok()) return s;
    tell_about_compositing();

    if (Status s = setup_tray(*state); !s.ok()) return s;
    register_show_hide_shortcut(*state);
    start_startup_checks(*state);
    return ok_status();
}

}  // namespace orvanta
