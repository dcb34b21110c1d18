#pragma once
// The shortcut commands of the settings window: checking a recorded
// accelerator, storing or removing one key binding, and resetting the
// shortcuts tab. The pages speak "Control"; the file keeps "CmdOrCtrl".
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commands/ports.hpp"
#include "util/result.hpp"

namespace orvanta::commands {

// Every "Control" becomes "CmdOrCtrl", left to right; nothing else changes.
std::string to_incoming_accelerator(std::string_view text);

// False when a key binding already holds the text, the program already
// holds the combination, or a trial grab fails; the trial grab is released
// again at once.
Result<nlohmann::json> can_register_shortcut(CommandContext& ctx, std::string value);
// No value removes the member, so the next load shows the default again.
Result<nlohmann::json> set_shortcut(CommandContext& ctx, std::string key, std::optional<std::string> value);
// The six bindings, toolbar_items and custom_colors back to their defaults.
Result<nlohmann::json> reset_shortcuts_tab(CommandContext& ctx);

}  // namespace orvanta::commands
