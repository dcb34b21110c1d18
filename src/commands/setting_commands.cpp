#include "commands/setting_commands.hpp"

#include <algorithm>
#include <utility>

#include "commands/events.hpp"
#include "settings/settings.hpp"

namespace orvanta::commands {

using nlohmann::json;

namespace {

json success() { return json{{"success", true}}; }

// The whole of one setter: a patch of one key, and the answer it gives.
Result<json> set_one(CommandContext& ctx, const char* key, json value, json answer) {
    json patch = json::object();
    patch[key] = std::move(value);
    if (auto applied = apply_setting_patch(ctx, std::move(patch)); !applied) return make_error(applied.error());
    return answer;
}

}  // namespace

Status apply_setting_patch(CommandContext& ctx, json patch) {
    if (auto saved = settings::save_settings(ctx.state.settings_path, std::move(patch)); !saved) return saved;
    return broadcast_settings(ctx);
}

Result<json> set_show_drawing_border(CommandContext& ctx, bool value) {
    return set_one(ctx, "show_drawing_border", value, nullptr);
}

Result<json> set_show_whiteboard(CommandContext& ctx, bool value) {
    return set_one(ctx, "show_whiteboard", value, nullptr);
}

Result<json> set_whiteboard_style(CommandContext& ctx, std::string value) {
    return set_one(ctx, "whiteboard_style", std::move(value), nullptr);
}

Result<json> set_whiteboard_background_color(CommandContext& ctx, std::string value) {
    return set_one(ctx, "whiteboard_background_color", std::move(value), success());
}

Result<json> set_whiteboard_pattern_color(CommandContext& ctx, std::string value) {
    return set_one(ctx, "whiteboard_pattern_color", std::move(value), success());
}

Result<json> set_whiteboard_pattern_style(CommandContext& ctx, std::string value) {
    return set_one(ctx, "whiteboard_pattern_style", std::move(value), nullptr);
}

Result<json> set_toolbar_background_color(CommandContext& ctx, std::optional<std::string> value) {
    return set_one(ctx, "toolbar_background_color", std::move(value).value_or(std::string()), nullptr);
}

Result<json> set_toolbar_orientation(CommandContext& ctx, std::string value) {
    return set_one(ctx, "toolbar_orientation", std::move(value), nullptr);
}

Result<json> set_magnetic_border(CommandContext& ctx, bool value) {
    return set_one(ctx, "magnetic_border", value, nullptr);
}

Result<json> set_app_scale(CommandContext& ctx, std::int64_t value) {
    return set_one(ctx, "app_scale", value, nullptr);
}

Result<json> set_theme(CommandContext& ctx, std::string value) {
    return set_one(ctx, "theme", std::move(value), nullptr);
}

Result<json> set_language(CommandContext& ctx, std::string value) {
    return set_one(ctx, "language", std::move(value), success());
}

Result<json> set_max_stroke_width(CommandContext& ctx, std::int64_t value) {
    const std::int64_t width = std::clamp(value, kMaxStrokeWidthMin, kMaxStrokeWidthMax);
    return set_one(ctx, "max_stroke_width", width, json{{"maxStrokeWidth", width}, {"success", true}});
}

Result<json> reset_custom_colors(CommandContext& ctx) {
    return set_one(ctx, "custom_colors", json::object(), success());
}

}  // namespace orvanta::commands
