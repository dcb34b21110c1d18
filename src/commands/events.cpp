#include "commands/events.hpp"

#include <algorithm>
#include <iostream>

#include <fmt/format.h>

#include "command_names.hpp"
#include "settings/settings.hpp"

namespace orvanta::commands {

bool is_valid_event_name(std::string_view name) {
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '/' || c == ':' || c == '_';
    };
    return !name.empty() && std::all_of(name.begin(), name.end(), allowed);
}

bool is_known_event(std::string_view name) {
    return std::find(names::events.begin(), names::events.end(), name) != names::events.end();
}

Status emit_event(EmitPort& events, std::string_view label, std::string_view event,
                  const nlohmann::json& payload) {
    if (!is_valid_event_name(event)) return make_error(fmt::format("invalid event name \"{}\"", event));
    return events.emit(event, label, payload);
}

Status emit_to_main_window(EmitPort& events, std::string_view event) {
    return emit_event(events, main_window, event, nullptr);
}

Status deliver_settings(EmitPort& events, TrayPort& tray, const nlohmann::json& settings, std::ostream& log) {
    if (auto sent = emit_event(events, main_window, names::event::refresh_settings, settings); !sent) {
        return sent;
    }
    // The settings window may not exist, or may be going away; the overlay
    // is the one that must follow.
    (void)emit_event(events, settings_window, names::event::refresh_settings, settings);
    if (auto relabelled = tray.refresh_tray_menu(); !relabelled) {
        log << fmt::format("[Orvanta] refresh_tray_menu failed: {}\n", relabelled.error()) << std::flush;
    }
    return ok_status();
}

Status broadcast_settings(EmitPort& events, TrayPort& tray, const PayloadSource& payload, std::ostream& log) {
    auto built = payload();
    if (!built) return make_error(built.error());
    return deliver_settings(events, tray, *built, log);
}

Status broadcast_settings(CommandContext& ctx) {
    const Env& env = ctx.env;
    const auto path = ctx.state.settings_path;
    return broadcast_settings(
        ctx.events, ctx.tray,
        [&] { return settings::build_settings_payload(path, [&env](const char* name) { return env.get(name); }); },
        std::cerr);
}

}  // namespace orvanta::commands
