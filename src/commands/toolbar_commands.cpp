#include "commands/toolbar_commands.hpp"

#include <utility>

#include "commands/events.hpp"
#include "settings/settings.hpp"

namespace orvanta::commands {

using nlohmann::json;

namespace {

Result<json> written_and_told(CommandContext& ctx, const Result<json>& written) {
    if (!written) return make_error(written.error());
    if (auto told = broadcast_settings(ctx); !told) return make_error(told.error());
    return json{{"success", true}, {"toolbarItems", written->at("toolbar_items")}};
}

}  // namespace

Result<json> set_toolbar_item(CommandContext& ctx, std::string item_key, json item_config) {
    auto written = settings::update_settings(ctx.state.settings_path, [&](json& document) -> Status {
        auto items = document.find("toolbar_items");
        if (items == document.end() || !items->is_object()) return make_error("Invalid toolbar items");
        auto entry = items->find(item_key);
        if (entry == items->end()) {
            entry = items->emplace(item_key, json{{"enabled", true}, {"shortcut", ""}}).first;
        }
        // Stored as sent: the page owns the meaning of an entry's members.
        if (entry->is_object() && item_config.is_object()) {
            for (auto& [member, value] : item_config.items()) (*entry)[member] = std::move(value);
        }
        return ok_status();
    });
    return written_and_told(ctx, written);
}

Result<json> reset_toolbar_items(CommandContext& ctx) {
    auto written = settings::update_settings(ctx.state.settings_path, [](json& document) {
        document["toolbar_items"] = settings::default_toolbar_items();
        return ok_status();
    });
    return written_and_told(ctx, written);
}

}  // namespace orvanta::commands
