#pragma once
// The one-key setters of the settings window: each saves a patch of one
// settings key through the normalising save and then broadcasts the settings,
// so the overlay follows at once.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/ports.hpp"
#include "util/result.hpp"

namespace orvanta::commands {

inline constexpr std::int64_t kMaxStrokeWidthMin = 72;
inline constexpr std::int64_t kMaxStrokeWidthMax = 200;

// save_settings(patch), then broadcast_settings. A failed save broadcasts
// nothing; a failed broadcast is the result although the value is stored.
Status apply_setting_patch(CommandContext& ctx, nlohmann::json patch);

Result<nlohmann::json> set_show_drawing_border(CommandContext& ctx, bool value);
Result<nlohmann::json> set_show_whiteboard(CommandContext& ctx, bool value);
Result<nlohmann::json> set_whiteboard_style(CommandContext& ctx, std::string value);
Result<nlohmann::json> set_whiteboard_background_color(CommandContext& ctx, std::string value);
Result<nlohmann::json> set_whiteboard_pattern_color(CommandContext& ctx, std::string value);
Result<nlohmann::json> set_whiteboard_pattern_style(CommandContext& ctx, std::string value);
// No text stores "": the toolbar then takes its theme's colour.
Result<nlohmann::json> set_toolbar_background_color(CommandContext& ctx, std::optional<std::string> value);
Result<nlohmann::json> set_toolbar_orientation(CommandContext& ctx, std::string value);
Result<nlohmann::json> set_magnetic_border(CommandContext& ctx, bool value);
Result<nlohmann::json> set_app_scale(CommandContext& ctx, std::int64_t value);
Result<nlohmann::json> set_theme(CommandContext& ctx, std::string value);
Result<nlohmann::json> set_language(CommandContext& ctx, std::string value);
// Stores and answers the width clamped to 72..200.
Result<nlohmann::json> set_max_stroke_width(CommandContext& ctx, std::int64_t value);
// Replaces the whole map of custom palette colours by an empty one.
Result<nlohmann::json> reset_custom_colors(CommandContext& ctx);

}  // namespace orvanta::commands
