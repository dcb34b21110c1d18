#include "commands/shortcut_commands.hpp"

#include <array>
#include <utility>

#include "commands/events.hpp"
#include "settings/settings.hpp"

namespace orvanta::commands {

using nlohmann::json;

namespace {

constexpr std::string_view kRemovedBinding = "[NULL]";

// Re-arms the global shortcut from the file as now written, then tells the
// pages; the change itself is already stored whatever the broadcast does.
Status after_binding_change(CommandContext& ctx) {
    ctx.shortcuts.register_show_hide_shortcut();
    return broadcast_settings(ctx);
}

}  // namespace

std::string to_incoming_accelerator(std::string_view text) {
    static constexpr std::string_view kFrom = "Control";
    static constexpr std::string_view kTo = "CmdOrCtrl";
    std::string out;
    out.reserve(text.size() + 2);
    std::size_t at = 0;
    for (std::size_t hit; (hit = text.find(kFrom, at)) != std::string_view::npos; at = hit + kFrom.size()) {
        out.append(text.substr(at, hit - at)).append(kTo);
    }
    out.append(text.substr(at));
    return out;
}

Result<json> can_register_shortcut(CommandContext& ctx, std::string value) {
    const std::string candidate = to_incoming_accelerator(value);
    auto loaded = settings::load_settings(ctx.state.settings_path);
    if (!loaded) return make_error(loaded.error());

    for (std::string_view key : settings::kKeyBindingKeys) {
        auto it = loaded->find(std::string(key));
        if (it == loaded->end() || !it->is_string()) continue;
        const auto& stored = it->get_ref<const std::string&>();
        if (!stored.empty() && stored != kRemovedBinding && stored == candidate) return json(false);
    }
    // Clearing a binding is always allowed, and needs no grab.
    if (candidate.empty() || candidate == kRemovedBinding) return json(true);

    if (ctx.shortcuts.is_registered(candidate)) return json(false);
    if (!ctx.shortcuts.register_accelerator(candidate)) return json(false);
    (void)ctx.shortcuts.unregister_accelerator(candidate);
    return json(true);
}

Result<json> set_shortcut(CommandContext& ctx, std::string key, std::optional<std::string> value) {
    auto written = settings::update_settings(ctx.state.settings_path, [&](json& document) {
        if (value) {
            document[key] = to_incoming_accelerator(*value);
        } else {
            document.erase(key);
        }
        return ok_status();
    });
    if (!written) return make_error(written.error());
    if (auto told = after_binding_change(ctx); !told) return make_error(told.error());
    return json{{"success", true}};
}

Result<json> reset_shortcuts_tab(CommandContext& ctx) {
    const json defaults = settings::default_settings();
    auto written = settings::update_settings(ctx.state.settings_path, [&](json& document) {
        for (std::string_view key : settings::kKeyBindingKeys) document[std::string(key)] = defaults.at(std::string(key));
        document["toolbar_items"] = defaults.at("toolbar_items");
        document["custom_colors"] = defaults.at("custom_colors");
        return ok_status();
    });
    if (!written) return make_error(written.error());
    if (auto told = after_binding_change(ctx); !told) return make_error(told.error());
    return settings::build_shortcuts_response(true, *written);
}

}  // namespace orvanta::commands
