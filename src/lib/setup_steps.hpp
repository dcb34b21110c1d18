#pragma once
// The steps of setup that live in rooms of their own, and the part of setup
// that decides, after the state exists, what fails it.
#include <memory>
#include <optional>

#include "lib/app_state.hpp"
#include "lib/tray_menu.hpp"
#include "settings/settings.hpp"
#include "shell/shell.hpp"
#include "util/result.hpp"

namespace orvanta {

std::shared_ptr<HttpPort> create_http_client();       // null = cannot be created (fatal)
void register_show_hide_shortcut(AppState& state);     // always succeeds
void start_startup_checks(AppState& state);            // returns at once

// What setup asks of the shell and the desktop for the overlay and the tray.
class SetupHost {
public:
    virtual ~SetupHost() = default;
    virtual Status build_overlay() = 0;
    virtual bool overlay_exists() = 0;
    // Always on top, on every workspace, without a task-bar entry; each as
    // far as the window manager goes along.
    virtual void keep_overlay_above() = 0;
    virtual Result<std::optional<shell::Monitor>> current_monitor() = 0;
    virtual Result<std::optional<shell::Monitor>> primary_monitor() = 0;
    virtual Status move_overlay(int x, int y) = 0;   // physical pixels
    virtual Status size_overlay(int width, int height) = 0;
    virtual Status show_overlay(AppState& state) = 0;
    virtual Status create_tray(AppState& state, const TrayLabels& labels) = 0;
    virtual void register_shortcut(AppState& state) = 0;
    virtual void start_startup_checks(AppState& state) = 0;
};

// The overlay over the current monitor (else the primary one), shown; the
// tray in the user's language; the shortcut; the start-up task. Fails when
// the overlay cannot be built, placed or shown, when a monitor query fails,
// or when the tray cannot be made; a settings file that cannot be read
// only leaves the tray's language to the system.
Status open_overlay_and_tray(AppState& state, SetupHost& host, const settings::EnvGetter& env);

}  // namespace orvanta
