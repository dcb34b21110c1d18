#include "commands/general_commands.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <string_view>

#include <fmt/format.h>

#include "commands/events.hpp"
#include "context/identity.hpp"
#include "settings/settings.hpp"

namespace orvanta::commands {

using nlohmann::json;

namespace {

// The settings whose defaults the settings page offers next to its controls.
constexpr std::array<std::string_view, 13> kOfferedDefaults = {
    "whiteboard_style",
    "whiteboard_background_color",
    "whiteboard_pattern_color",
    "whiteboard_pattern_style",
    "toolbar_background_color",
    "key_binding_show_hide_app",
    "key_binding_show_hide_toolbar",
    "key_binding_show_hide_whiteboard",
    "key_binding_show_hide_drawings",
    "key_binding_clear_desk",
    "key_binding_toggle_toolbar_orientation",
    "toolbar_items",
    "max_stroke_width",
};

constexpr std::string_view kFirstTab = "appearance";

Result<json> logged_window_failure(std::string_view operation, const Status& status) {
    std::cerr << fmt::format("[Orvanta] {} failed: {}\n", operation, status.error()) << std::flush;
    return make_error(status.error());
}

}  // namespace

Result<json> current_settings_payload(CommandContext& ctx) {
    const Env& env = ctx.env;
    return settings::build_settings_payload(ctx.state.settings_path,
                                            [&env](const char* name) { return env.get(name); });
}

Result<json> get_app_version(CommandContext&) { return json(std::string(context::kVersion)); }

Result<json> get_settings(CommandContext& ctx) { return current_settings_payload(ctx); }

Result<json> set_settings(CommandContext& ctx, json new_settings) {
    if (auto saved = settings::save_settings(ctx.state.settings_path, std::move(new_settings)); !saved) {
        return make_error(saved.error());
    }
    return json(nullptr);
}

Result<json> get_configuration(CommandContext& ctx) {
    auto payload = current_settings_payload(ctx);
    // A failed read must not use up the tab: the page shows its failure
    // screen and the next opening still needs it.
    if (!payload) return payload;
    json configuration = std::move(payload.value());

    configuration["initial_settings_tab"] = ctx.state.pending_settings_tab.exchange(std::string(kFirstTab));

    const json defaults = settings::default_settings();
    for (std::string_view key : kOfferedDefaults) {
        json value = defaults.at(std::string(key));
        if (key.starts_with("key_binding") && value.is_string()) {
            value = settings::to_outgoing_accelerator(value.get_ref<const std::string&>());
        }
        configuration[fmt::format("{}_default", key)] = std::move(value);
    }
    configuration["max_stroke_width_min"] = 72;
    configuration["max_stroke_width_max"] = 200;
    return configuration;
}

Result<json> startup_metric(CommandContext& ctx, json metric) {
    const auto elapsed = ctx.clock.now() - ctx.state.start_instant;
    const std::int64_t elapsed_ms =
        elapsed.count() < 0 ? 0 : std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    if (metric.is_object()) metric["elapsedMs"] = elapsed_ms;
    ctx.state.startup_metrics.with([&](std::vector<json>& metrics) { metrics.push_back(std::move(metric)); });
    return json(nullptr);
}

Result<json> hide_app(CommandContext& ctx) {
    if (auto hidden = ctx.windows.hide_main_window(); !hidden) return logged_window_failure("hide_app", hidden);
    return json(nullptr);
}

Result<json> open_settings(CommandContext& ctx) {
    ctx.windows.open_settings_window(std::string(kFirstTab));
    return json(nullptr);
}

Result<json> settings_close_window(CommandContext& ctx) {
    if (auto hidden = ctx.windows.hide_settings_window(); !hidden) {
        return logged_window_failure("settings_close_window", hidden);
    }
    if (auto shown = ctx.windows.show_main_window(); !shown) {
        return logged_window_failure("settings_close_window", shown);
    }
    return json(nullptr);
}

Result<json> reset_to_originals(CommandContext& ctx) {
    auto reset = settings::reset_settings_to_defaults(ctx.state.settings_path);
    if (!reset) return make_error(reset.error());
    ctx.shortcuts.register_show_hide_shortcut();
    if (auto delivered = deliver_settings(ctx.events, ctx.tray, *reset, std::cerr); !delivered) {
        return make_error(delivered.error());
    }
    return json(nullptr);
}

Result<json> quit_app(CommandContext& ctx) {
    // The program ends either way; a window that will not close is moot.
    (void)ctx.windows.close_window(settings_window);
    (void)ctx.windows.close_window(main_window);
    ctx.windows.exit_app(0);
    return json(nullptr);
}

}  // namespace orvanta::commands
