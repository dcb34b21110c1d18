#include "settings/settings.hpp"

namespace orvanta::settings {

json default_toolbar_items() {
    static const std::pair<const char*, const char*> kItems[] = {
        {"tool_select", "1"},      {"tool_pen", "2"},       {"tool_highlighter", "3"},
        {"tool_line", "4"},        {"tool_arrow", "5"},     {"tool_rectangle", "6"},
        {"tool_oval", "7"},        {"tool_text", "8"},      {"tool_laser", "9"},
        {"tool_eraser", "0"},      {"color_0", "Ctrl+1"},   {"color_1", "Ctrl+2"},
        {"color_2", "Ctrl+3"},     {"color_3", "Ctrl+4"},   {"color_4", "Ctrl+5"},
        {"color_5", "Ctrl+6"},     {"color_6", "Ctrl+7"},   {"stroke_slider", ""},
    };
    json items = json::object();
    for (const auto& [key, shortcut] : kItems) {
        items[key] = json{{"enabled", true}, {"shortcut", shortcut}};
    }
    return items;
}

json default_settings() {
    json d = json::object();
    d["show_whiteboard"] = false;
    d["show_tool_bar"] = true;
    d["show_drawings"] = true;
    d["tool_bar_x"] = 5u;
    d["tool_bar_y"] = 5u;
    d["tool_bar_active_tool"] = "pen";
    d["tool_bar_active_color_index"] = 1u;
    d["tool_bar_active_weight_index"] = 1u;
    d["tool_bar_custom_width"] = 8u;
    d["tool_bar_default_figure"] = "arrow";
    d["active_monitor_id"] = nullptr;
    d["show_drawing_border"] = true;
    d["whiteboard_style"] = "standard";
    d["whiteboard_background_color"] = "#f5faff";
    d["whiteboard_pattern_color"] = "#9d9d9d";
    d["whiteboard_pattern_style"] = "cross";
    d["toolbar_background_color"] = "";
    d["toolbar_orientation"] = "horizontal";
    d["magnetic_border"] = true;
    d["app_scale"] = 100u;
    d["theme"] = "dark";
    d["launch_on_login"] = false;
    d["key_binding_show_hide_app"] = "CmdOrCtrl+Shift+D";
    d["key_binding_show_hide_toolbar"] = "CmdOrCtrl+B";
    d["key_binding_show_hide_whiteboard"] = "CmdOrCtrl+K";
    d["key_binding_show_hide_drawings"] = "CmdOrCtrl+I";
    d["key_binding_clear_desk"] = "CmdOrCtrl+L";
    d["key_binding_toggle_toolbar_orientation"] = "Control+Space";
    d["language"] = "auto";
    d["screenshot_folder"] = "";
    d["toolbar_items"] = default_toolbar_items();
    d["custom_colors"] = json::object();
    d["max_stroke_width"] = 72u;
    return d;
}

void merge_json_objects(json& target, json source) {
    if (!target.is_object() || !source.is_object()) return;
    for (auto& [key, value] : source.items()) {
        auto it = target.find(key);
        if (it != target.end() && it->is_object() && value.is_object()) {
            merge_json_objects(*it, std::move(value));
        } else {
            target[key] = std::move(value);
        }
    }
}

}  // namespace orvanta::settings
