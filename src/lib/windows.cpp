#include "lib/windows.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commands/general_commands.hpp"
#include "lib/command_context.hpp"

namespace orvanta {

Status show_main_window(WindowHost& host, AppState* state) {
    if (host.exists(kMainLabel)) {
        if (Status s = host.show(kMainLabel); !s.ok()) return s;
        if (Status s = host.focus(kMainLabel); !s.ok()) return s;
    }
    if (state) state->main_window_visible.set(true);
    return ok_status();
}

Status hide_main_window(WindowHost& host, AppState* state) {
    if (host.exists(kMainLabel)) {
        if (Status s = host.hide(kMainLabel); !s.ok()) return s;
    }
    if (state) state->main_window_visible.set(false);
    return ok_status();
}

Status hide_settings_window(WindowHost& host) {
    if (host.exists(kSettingsLabel)) return host.hide(kSettingsLabel);
    return ok_status();
}

namespace {

Status toggle_on_main(WindowHost& host, AppState* state) {
    if (host.exists(kSettingsLabel)) {
        Result<bool> visible = host.is_visible(kSettingsLabel);
        if (visible.ok() && *visible) {
            if (Status s = hide_settings_window(host); !s.ok()) return s;
            return show_main_window(host, state);
        }
    }
    // Read and released before acting: show and hide take the lock again.
    bool was_visible = state ? state->main_window_visible.get() : true;
    // The shell takes a window whose page keeps ending off the screen by
    // itself: the toggle then shows it again.
    if (was_visible && host.exists(kMainLabel)) {
        Result<bool> shown = host.is_visible(kMainLabel);
        if (shown.ok() && !*shown) was_visible = false;
    }
    return was_visible ? hide_main_window(host, state) : show_main_window(host, state);
}

}  // namespace

// The shortcut's thread, the tray and the settings-opening thread act on
// the same two windows: each of their sequences runs whole on the main loop,
// or a toggle between the opening's show and its hide of the overlay left
// neither window shown, and one between a toggle's hide and show both.
Status toggle_main_window(WindowHost& host, AppState* state) {
    Status result = ok_status();
    host.on_main([&] { result = toggle_on_main(host, state); });
    return result;
}

void open_settings_window(WindowHost& host, AppState* state, std::string tab) {
    host.spawn_thread([&host, state, tab = std::move(tab)] { show_settings_window(host, state, tab); });
}

void show_settings_window(WindowHost& host, AppState* state, const std::string& tab) {
    auto log = [&host](const std::string& error) {
        host.log_error(fmt::format("[Orvanta] open settings window failed: {}", error));
    };
    if (state) state->pending_settings_tab.set(tab);

    host.on_main([&] {
        if (host.exists(kSettingsLabel)) {
            if (Status s = host.show(kSettingsLabel); !s.ok()) return log(s.error());
            if (Status s = host.focus(kSettingsLabel); !s.ok()) return log(s.error());
            (void)host.emit(kSettingsLabel, "settings_navigate_tab",
                            nlohmann::json(tab).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        } else {
            if (Status s = host.build_settings_window(); !s.ok()) return log(s.error());
            if (Status s = host.focus(kSettingsLabel); !s.ok()) return log(s.error());
        }
        if (Status s = hide_main_window(host, state); !s.ok()) log(s.error());
    });
}

void answer_close_request(const std::string& label) {
    CommandContext* ctx = find_command_context();
    if (!ctx) return;
    // Through the commands themselves, so that whatever they do on the way
    // (closing the windows, logging a failure) happens here too.
    if (label == kMainLabel) (void)commands::quit_app(*ctx);
    else if (label == kSettingsLabel) (void)commands::settings_close_window(*ctx);
}

}  // namespace orvanta
