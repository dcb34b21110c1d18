// The one-key setters: argument, stored value and exact reply of each, the
// store's checks reached through them, and the save-then-broadcast rule.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/command_fixture.hpp"
#include "settings/settings.hpp"

namespace orvanta::commands {
namespace {

using nlohmann::json;
using testing::kBothWindows;

class OneKeyCommands : public testing::CommandTest {};

TEST_F(OneKeyCommands, StoreTheirKeyAnswerExactlyAndBroadcast) {
    const struct {
        const char* command;
        const char* args;
        const char* key;
        json stored;
        const char* reply;
    } cases[] = {
        {"set_show_drawing_border", R"({"value": false})", "show_drawing_border", false, "null"},
        {"set_show_whiteboard", R"({"value": true, "extra": 1})", "show_whiteboard", true, "null"},
        {"set_whiteboard_style", R"({"value": "chalkboard"})", "whiteboard_style", "chalkboard", "null"},
        {"set_whiteboard_style", R"({"value": "Chalkboard"})", "whiteboard_style", "standard", "null"},
        {"set_whiteboard_background_color", R"({"value": "#102030"})", "whiteboard_background_color", "#102030",
         R"({"success":true})"},
        {"set_whiteboard_pattern_color", R"({"value": "not a colour"})", "whiteboard_pattern_color",
         "not a colour", R"({"success":true})"},
        {"set_whiteboard_pattern_style", R"({"value": "dots"})", "whiteboard_pattern_style", "dots", "null"},
        {"set_toolbar_background_color", R"({"value": "#abcdef"})", "toolbar_background_color", "#abcdef", "null"},
        {"set_toolbar_background_color", R"({"value": null})", "toolbar_background_color", "", "null"},
        {"set_toolbar_background_color", R"({})", "toolbar_background_color", "", "null"},
        {"set_toolbar_orientation", R"({"value": "wheel"})", "toolbar_orientation", "wheel", "null"},
        {"set_toolbar_orientation", R"({"value": "Vertical"})", "toolbar_orientation", "horizontal", "null"},
        {"set_magnetic_border", R"({"value": false})", "magnetic_border", false, "null"},
        {"set_app_scale", R"({"value": 137})", "app_scale", 135, "null"},
        {"set_app_scale", R"({"value": -5})", "app_scale", 50, "null"},
        {"set_app_scale", R"({"value": 9223372036854775807})", "app_scale", 200, "null"},
        {"set_theme", R"({"value": "fluent-light"})", "theme", "fluent-light", "null"},
        {"set_language", R"({"value": "ko"})", "language", "ko", R"({"success":true})"},
        {"set_language", R"({"value": "pt-BR"})", "language", "auto", R"({"success":true})"},
        {"set_max_stroke_width", R"({"value": 50})", "max_stroke_width", 72,
         R"({"maxStrokeWidth":72,"success":true})"},
        {"set_max_stroke_width", R"({"value": 300})", "max_stroke_width", 200,
         R"({"maxStrokeWidth":200,"success":true})"},
        {"set_max_stroke_width", R"({"value": -1})", "max_stroke_width", 72,
         R"({"maxStrokeWidth":72,"success":true})"},
        {"set_max_stroke_width", R"({"value": 150})", "max_stroke_width", 150,
         R"({"maxStrokeWidth":150,"success":true})"},
        {"reset_custom_colors", R"({"value": 1})", "custom_colors", json::object(), R"({"success":true})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        // Every setter changes its one key and nothing else.
        write_document({{"theme", "light"}, {"custom_colors", {{"1", "#ff0000"}, {"6", "#00ff00"}}}});
        forget_calls();

        const auto reply = call(c.command, c.args);
        ASSERT_EQ(reply->count(), 1u);
        EXPECT_TRUE(reply->resolved_with(c.reply)) << reply->text();

        json expected = settings::default_settings();
        expected["theme"] = "light";
        expected["custom_colors"] = {{"1", "#ff0000"}, {"6", "#00ff00"}};
        expected[c.key] = c.stored;
        EXPECT_EQ(stored(), expected);
        EXPECT_EQ(refreshed(), kBothWindows);
        // What the overlay is sent is built from the file after the save.
        EXPECT_EQ(app.events.sent.at(0).payload.at("systemLocale"), "de-DE");
        EXPECT_EQ(app.tray.refreshes, 1);
    }
}

TEST_F(OneKeyCommands, UndecodableValuesRejectBeforeAnythingIsRead) {
    write_file(R"({"app_scale": 120})");
    const char* cases[][2] = {
        {"set_app_scale", R"({"value": 100.0})"},   {"set_app_scale", R"({"value": "100"})"},
        {"set_app_scale", R"({"value": 1e2})"},     {"set_max_stroke_width", R"({"value": 18446744073709551615})"},
        {"set_show_whiteboard", R"({"value": "true"})"}, {"set_magnetic_border", R"({})"},
        {"set_toolbar_background_color", R"({"value": 5})"}, {"set_theme", R"({"value": null})"},
    };
    for (const auto& [command, args] : cases) {
        EXPECT_TRUE(call(command, args)->rejected()) << command << " " << args;
    }
    EXPECT_EQ(file_text(), R"({"app_scale": 120})");
    EXPECT_TRUE(app.events.sent.empty());
}

TEST_F(OneKeyCommands, ATrayThatCannotRelabelOnlyLogs) {
    app.tray.failure = "label not set";
    testing::StderrCapture err;
    EXPECT_TRUE(call("set_theme", R"({"value": "light"})")->resolved_with("null"));
    EXPECT_EQ(err.text(), "[Orvanta] refresh_tray_menu failed: label not set\n");
    EXPECT_EQ(stored().at("theme"), "light");
}

// Every command that saves and then tells the pages: after a failed send to the
// overlay it rejects with that text, and the change stays saved.
TEST_F(OneKeyCommands, SaveThenFailedBroadcastRejectsWithTheValueStored) {
    const struct {
        const char* command;
        const char* args;
        const char* key;
        json stored;
    } cases[] = {
        {"set_show_whiteboard", R"({"value": true})", "show_whiteboard", true},
        {"set_max_stroke_width", R"({"value": 500})", "max_stroke_width", 200},
        {"reset_custom_colors", "{}", "custom_colors", json::object()},
        {"set_shortcut", R"({"key": "key_binding_clear_desk", "value": "Control+Alt+L"})", "key_binding_clear_desk",
         "CmdOrCtrl+Alt+L"},
        {"reset_shortcuts_tab", "{}", "key_binding_show_hide_app", "CmdOrCtrl+Shift+D"},
        {"set_toolbar_item", R"({"itemKey": "tool_pen", "itemConfig": {"enabled": false}})", "toolbar_items",
         [] {
             json items = settings::default_toolbar_items();
             items["tool_pen"]["enabled"] = false;
             return items;
         }()},
        {"reset_toolbar_items", "{}", "toolbar_items", settings::default_toolbar_items()},
        {"reset_to_originals", "{}", "key_binding_show_hide_app", "CmdOrCtrl+Shift+D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        write_document({{"custom_colors", {{"2", "#123456"}}}, {"key_binding_show_hide_app", "Alt+D"}});
        forget_calls();
        app.events.failing_labels["main"] = "the overlay's web view is gone";

        const auto reply = call(c.command, c.args);
        ASSERT_TRUE(reply->rejected());
        EXPECT_EQ(reply->text(), "the overlay's web view is gone");
        EXPECT_EQ(stored().at(c.key), c.stored);
        EXPECT_EQ(refreshed(), std::vector<std::string>{"main"});
        EXPECT_EQ(app.tray.refreshes, 0);
    }
}

// Where the file cannot be written, the writers reject with the system's
// text and nobody is told or re-armed.
TEST_F(OneKeyCommands, AFailedWriteRejectsAndBroadcastsNothing) {
    std::ofstream(dir / "not-a-folder") << "x";
    app.state.settings_path = dir / "not-a-folder" / "settings.json";
    const char* cases[][2] = {
        {"set_show_whiteboard", R"({"value": true})"},
        {"set_settings", R"({"newSettings": {"theme": "light"}})"},
        {"set_shortcut", R"({"key": "key_binding_clear_desk", "value": "Alt+L"})"},
        {"reset_shortcuts_tab", "{}"},
        {"set_toolbar_item", R"({"itemKey": "tool_pen", "itemConfig": {}})"},
        {"reset_toolbar_items", "{}"},
        {"reset_to_originals", "{}"},
    };
    for (const auto& [command, args] : cases) {
        const auto reply = call(command, args);
        ASSERT_TRUE(reply->rejected()) << command;
        EXPECT_FALSE(reply->text().empty()) << command;
    }
    EXPECT_TRUE(app.events.sent.empty());
    EXPECT_TRUE(app.shortcuts.calls.empty());
    EXPECT_EQ(app.tray.refreshes, 0);
}

}  // namespace
}  // namespace orvanta::commands
