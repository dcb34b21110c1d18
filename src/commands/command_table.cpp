// Every command the pages may send, with its arguments in decoding order.
// Replace a not_available(...) with the real handler when it lands.
#include "commands/dispatcher.hpp"
#include "commands/general_commands.hpp"
#include "commands/setting_commands.hpp"
#include "commands/shortcut_commands.hpp"
#include "commands/system_commands.hpp"
#include "commands/take_screenshot.hpp"
#include "commands/toolbar_commands.hpp"

namespace orvanta::commands {

const CommandTable& command_table() {
    static const CommandTable table = {
        command(cmd::get_app_version, get_app_version),
        task(cmd::check_for_updates, check_for_updates),
        command(cmd::get_settings, get_settings),
        command(cmd::startup_metric, startup_metric, value("metric")),
        command(cmd::set_settings, set_settings, value("newSettings")),
        command(cmd::quit_app, quit_app),
        command(cmd::hide_app, hide_app),
        command(cmd::open_settings, open_settings),
        command(cmd::settings_close_window, settings_close_window),
        command(cmd::reset_to_originals, reset_to_originals),
        command(cmd::get_configuration, get_configuration),
        command(cmd::set_show_drawing_border, set_show_drawing_border, flag("value")),
        command(cmd::set_show_whiteboard, set_show_whiteboard, flag("value")),
        command(cmd::set_whiteboard_style, set_whiteboard_style, text("value")),
        command(cmd::set_whiteboard_background_color, set_whiteboard_background_color,
                text("value")),
        command(cmd::set_whiteboard_pattern_color, set_whiteboard_pattern_color, text("value")),
        command(cmd::set_whiteboard_pattern_style, set_whiteboard_pattern_style, text("value")),
        command(cmd::set_toolbar_background_color, set_toolbar_background_color,
                optional_text("value")),
        command(cmd::set_toolbar_orientation, set_toolbar_orientation, text("value")),
        command(cmd::set_magnetic_border, set_magnetic_border, flag("value")),
        command(cmd::set_app_scale, set_app_scale, whole("value")),
        command(cmd::set_theme, set_theme, text("value")),
        command(cmd::set_language, set_language, text("value")),
        command(cmd::set_max_stroke_width, set_max_stroke_width, whole("value")),
        command(cmd::reset_custom_colors, reset_custom_colors),
        command(cmd::can_register_shortcut, can_register_shortcut, text("value")),
        command(cmd::set_shortcut, set_shortcut, text("key"), optional_text("value")),
        command(cmd::reset_shortcuts_tab, reset_shortcuts_tab),
        command(cmd::set_toolbar_item, set_toolbar_item, text("itemKey"), value("itemConfig")),
        command(cmd::reset_toolbar_items, reset_toolbar_items),
        command(cmd::get_screenshot_folder, get_screenshot_folder),
        // Answers when its folder chooser closes: the handler takes the reply.
        command(cmd::set_screenshot_folder, set_screenshot_folder),
        task(cmd::take_screenshot, take_screenshot),
        command(cmd::get_system_fonts, get_system_fonts),
        command(cmd::set_launch_on_login, set_launch_on_login, flag("value")),
        command(cmd::open_external_url, open_external_url, text("url")),
        command(cmd::get_system_language, get_system_language),
    };
    return table;
}

}  // namespace orvanta::commands
