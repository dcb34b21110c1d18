#include "lib/setup.hpp"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "lib/app.hpp"
#include "lib/command_context.hpp"
#include "lib/fatal.hpp"
#include "lib/settings_location.hpp"
#include "lib/setup_steps.hpp"
#include "lib/shell_window_host.hpp"
#include "lib/tray_indicator.hpp"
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

class ShellSetupHost final : public SetupHost {
public:
    Status build_overlay() override { return shell::build_window(overlay_spec()); }
    bool overlay_exists() override { return shell::window_exists(kMainLabel); }
    void keep_overlay_above() override {
        (void)shell::set_always_on_top(kMainLabel, true);
        (void)shell::set_visible_on_all_workspaces(kMainLabel, true);
        (void)shell::set_skip_taskbar(kMainLabel, true);
    }
    Result<std::optional<shell::Monitor>> current_monitor() override { return shell::current_monitor(kMainLabel); }
    Result<std::optional<shell::Monitor>> primary_monitor() override { return shell::primary_monitor(); }
    Status move_overlay(int x, int y) override { return shell::set_position(kMainLabel, x, y); }
    Status size_overlay(int width, int height) override { return shell::set_size(kMainLabel, width, height); }
    Status show_overlay(AppState& state) override {
        if (Status s = show_main_window(shell_window_host(), &state); !s.ok()) return s;
        tell_about_compositing();
        return ok_status();
    }
    Status create_tray(AppState& state, const TrayLabels& labels) override {
        return orvanta::create_tray(state, labels, [](std::string_view item_id) {
            CommandContext* ports = find_command_context();
            if (!ports) return;
            TrayMenuContext context{shell_window_host(), ports->events, &ports->state,
                                    [ports](int code) { ports->windows.exit_app(code); }};
            handle_menu_event(context, item_id);
        });
    }
    void register_shortcut(AppState& state) override { register_show_hide_shortcut(state); }
    void start_startup_checks(AppState& state) override { orvanta::start_startup_checks(state); }
};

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

    ShellSetupHost host;
    return open_overlay_and_tray(*state, host, settings::process_env());
}

}  // namespace orvanta
