#pragma once
// The general commands of the pages: reading and saving settings, the
// settings window's configuration, start-up timings, the window commands,
// the full reset, quitting and the version.
#include <nlohmann/json.hpp>

#include "commands/ports.hpp"
#include "util/result.hpp"

namespace orvanta::commands {

// The settings object the pages receive, built from the file as it is now.
Result<nlohmann::json> current_settings_payload(CommandContext& ctx);

Result<nlohmann::json> get_app_version(CommandContext& ctx);
Result<nlohmann::json> get_settings(CommandContext& ctx);
// Saves through the normalising save; the pages are not told.
Result<nlohmann::json> set_settings(CommandContext& ctx, nlohmann::json new_settings);
// Settings payload, the tab the window opened on (handed out once), the
// defaults the settings page offers and the stroke-width bounds.
Result<nlohmann::json> get_configuration(CommandContext& ctx);
Result<nlohmann::json> startup_metric(CommandContext& ctx, nlohmann::json metric);
Result<nlohmann::json> hide_app(CommandContext& ctx);
Result<nlohmann::json> open_settings(CommandContext& ctx);
Result<nlohmann::json> settings_close_window(CommandContext& ctx);
// Writes the defaults, re-arms the show/hide shortcut and sends the reset
// document itself (not a payload) to both pages.
Result<nlohmann::json> reset_to_originals(CommandContext& ctx);
// Closes both windows and ends the main loop with code 0; nothing is saved.
Result<nlohmann::json> quit_app(CommandContext& ctx);

}  // namespace orvanta::commands
