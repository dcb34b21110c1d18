// Every command the pages may send, with its arguments in decoding order.
// Replace a not_available(...) with the real handler when it lands.
#include "commands/dispatcher.hpp"

namespace orvanta::commands {

const CommandTable& command_table() {
    static const CommandTable table = {
        command(cmd::get_app_version, not_available(cmd::get_app_version)),
        task(cmd::check_for_updates, not_available(cmd::check_for_updates)),
        command(cmd::get_settings, not_available(cmd::get_settings)),
        command(cmd::startup_metric, not_available(cmd::startup_metric), value("metric")),
        command(cmd::set_settings, not_available(cmd::set_settings), value("newSettings")),
        command(cmd::quit_app, not_available(cmd::quit_app)),
        command(cmd::hide_app, not_available(cmd::hide_app)),
        command(cmd::open_settings, not_available(cmd::open_settings)),
        command(cmd::settings_close_window, not_available(cmd::settings_close_window)),
        command(cmd::reset_to_originals, not_available(cmd::reset_to_originals)),
        command(cmd::get_configuration, not_available(cmd::get_configuration)),
        command(cmd::set_show_drawing_border, not_available(cmd::set_show_drawing_border), flag("value")),
        command(cmd::set_show_whiteboard, not_available(cmd::set_show_whiteboard), flag("value")),
        command(cmd::set_whiteboard_style, not_available(cmd::set_whiteboard_style), text("value")),
        command(cmd::set_whiteboard_background_color, not_available(cmd::set_whiteboard_background_color),
                text("value")),
        command(cmd::set_whiteboard_pattern_color, not_available(cmd::set_whiteboard_pattern_color), text("value")),
        command(cmd::set_whiteboard_pattern_style, not_available(cmd::set_whiteboard_pattern_style), text("value")),
        command(cmd::set_toolbar_background_color, not_available(cmd::set_toolbar_background_color),
                optional_text("value")),
        command(cmd::set_toolbar_orientation, not_available(cmd::set_toolbar_orientation), text("value")),
        command(cmd::set_magnetic_border, not_available(cmd::set_magnetic_border), flag("value")),
        command(cmd::set_app_scale, not_available(cmd::set_app_scale), whole("value")),
        command(cmd::set_theme, not_available(cmd::set_theme), text("value")),
        command(cmd::set_language, not_available(cmd::set_language), text("value")),
        command(cmd::set_max_stroke_width, not_available(cmd::set_max_stroke_width), whole("value")),
        command(cmd::reset_custom_colors, not_available(cmd::reset_custom_colors)),
        command(cmd::can_register_shortcut, not_available(cmd::can_register_shortcut), text("value")),
        command(cmd::set_shortcut, not_available(cmd::set_shortcut), text("key"), optional_text("value")),
        command(cmd::reset_shortcuts_tab, not_available(cmd::reset_shortcuts_tab)),
        command(cmd::set_toolbar_item, not_available(cmd::set_toolbar_item), text("itemKey"), value("itemConfig")),
        command(cmd::reset_toolbar_items, not_available(cmd::reset_toolbar_items)),
        command(cmd::get_screenshot_folder, not_available(cmd::get_screenshot_folder)),
        // Answers when its folder chooser closes: the handler takes the reply.
        command(cmd::set_screenshot_folder, not_available(cmd::set_screenshot_folder)),
        task(cmd::take_screenshot, not_available(cmd::take_screenshot)),
        command(cmd::get_system_fonts, not_available(cmd::get_system_fonts)),
        command(cmd::set_launch_on_login, not_available(cmd::set_launch_on_login), flag("value")),
        command(cmd::open_external_url, not_available(cmd::open_external_url), text("url")),
        command(cmd::get_system_language, not_available(cmd::get_system_language)),
    };
    return table;
}

}  // namespace orvanta::commands
