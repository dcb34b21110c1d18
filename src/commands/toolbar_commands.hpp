#pragma once
// The toolbar item commands: one entry of `toolbar_items` changed (or the
// whole map reset), written directly and broadcast; both answer the map.
#include <string>

#include <nlohmann/json.hpp>

#include "commands/ports.hpp"
#include "util/result.hpp"

namespace orvanta::commands {

// Lays the members of `item_config` over the entry `item_key`, creating it
// as {"enabled":true,"shortcut":""} when missing. Rejects with "Invalid
// toolbar items", writing nothing, when the stored map is not an object.
Result<nlohmann::json> set_toolbar_item(CommandContext& ctx, std::string item_key, nlohmann::json item_config);
Result<nlohmann::json> reset_toolbar_items(CommandContext& ctx);

}  // namespace orvanta::commands
