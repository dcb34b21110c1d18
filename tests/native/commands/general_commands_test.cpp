// The general commands: settings read and save, the settings window's
// configuration, start-up timings, window commands, the full reset and quit.
#include <chrono>
#include <map>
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
using namespace std::chrono_literals;

class GeneralCommands : public testing::CommandTest {};

TEST_F(GeneralCommands, VersionAndSettingsAreRead) {
    EXPECT_TRUE(call("get_app_version")->resolved_with(R"("1.1.101")"));

    write_file(R"({"theme": "light", "language": "xx", "key_binding_clear_desk": "CmdOrCtrl+Alt+L"})");
    const auto reply = call("get_settings", R"({"x": 1})");
    ASSERT_EQ(reply->count(), 1u);
    ASSERT_TRUE(reply->answers[0].resolved);
    const json payload = json::parse(reply->text());
    EXPECT_EQ(payload.at("theme"), "light");
    EXPECT_EQ(payload.at("language"), "auto");
    EXPECT_EQ(payload.at("systemLocale"), "de-DE");
    EXPECT_EQ(payload.at("key_binding_clear_desk"), "Control+Alt+L");
    EXPECT_EQ(payload.at("key_binding_show_hide_app"), "CmdOrCtrl+Shift+D");
    EXPECT_EQ(payload.at("key_binding_open_settings"), "Control+,");
    // Reading writes nothing.
    EXPECT_EQ(file_text(), R"({"theme": "light", "language": "xx", "key_binding_clear_desk": "CmdOrCtrl+Alt+L"})");
}

TEST_F(GeneralCommands, SetSettingsNormalisesAndTellsNobody) {
    EXPECT_TRUE(call("set_settings", R"({"newSettings": {"app_scale": 137, "tool_bar_x": -20, "Theme": 1}})")
                    ->resolved_with("null"));
    const json after = stored();
    EXPECT_EQ(after.at("app_scale"), 135);
    EXPECT_EQ(after.at("tool_bar_x"), -20);
    EXPECT_EQ(after.at("Theme"), 1);
    EXPECT_EQ(after.at("theme"), "dark");

    for (const char* patch : {"null", "[1]", "{}", "\"theme\""}) {
        EXPECT_TRUE(call("set_settings", std::string(R"({"newSettings": )") + patch + "}")->resolved_with("null"))
            << patch;
        EXPECT_EQ(stored(), after) << patch;
    }
    EXPECT_TRUE(call("set_settings", "{}")->rejected());
    EXPECT_TRUE(app.events.sent.empty());
    EXPECT_EQ(app.tray.refreshes, 0);
}

TEST_F(GeneralCommands, ConfigurationCarriesTheDefaultsAndTheBounds) {
    write_file(R"({"whiteboard_style": "chalkboard", "whiteboard_style_default": "mine",
                   "key_binding_show_hide_app": "Alt+D", "max_stroke_width": 150})");
    const auto reply = call("get_configuration");
    ASSERT_TRUE(reply->answers.at(0).resolved) << reply->text();
    const json configuration = json::parse(reply->text());

    // The settings as the pages get them...
    EXPECT_EQ(configuration.at("whiteboard_style"), "chalkboard");
    EXPECT_EQ(configuration.at("key_binding_show_hide_app"), "Alt+D");
    EXPECT_EQ(configuration.at("max_stroke_width"), 150);
    EXPECT_EQ(configuration.at("systemLocale"), "de-DE");
    // ...and what the file says never stands in for a default.
    const json expected_defaults = {
        {"whiteboard_style_default", "standard"},
        {"whiteboard_background_color_default", "#f5faff"},
        {"whiteboard_pattern_color_default", "#9d9d9d"},
        {"whiteboard_pattern_style_default", "cross"},
        {"toolbar_background_color_default", ""},
        {"key_binding_show_hide_app_default", "Control+Shift+D"},
        {"key_binding_show_hide_toolbar_default", "Control+B"},
        {"key_binding_show_hide_whiteboard_default", "Control+K"},
        {"key_binding_show_hide_drawings_default", "Control+I"},
        {"key_binding_clear_desk_default", "Control+L"},
        {"key_binding_toggle_toolbar_orientation_default", "Control+Space"},
        {"toolbar_items_default", settings::default_toolbar_items()},
        {"max_stroke_width_default", 72},
        {"max_stroke_width_min", 72},
        {"max_stroke_width_max", 200},
        {"initial_settings_tab", "appearance"},
    };
    for (const auto& [key, value] : expected_defaults.items()) EXPECT_EQ(configuration.at(key), value) << key;

    // The payload's own members and the ones added here, nothing else.
    json members = json::parse(call("get_settings")->text());
    members.update(expected_defaults);
    EXPECT_EQ(configuration.size(), members.size());
}

TEST_F(GeneralCommands, ConfigurationHandsTheOpeningTabOutOnce) {
    app.state.pending_settings_tab.set("shortcuts");
    write_file("{\"theme\": ");

    // A failed read leaves the tab for the page's next try.
    const auto failed = call("get_configuration");
    ASSERT_TRUE(failed->rejected());
    EXPECT_NE(failed->text().find(" at line "), std::string::npos) << failed->text();
    EXPECT_EQ(app.state.pending_settings_tab.get(), "shortcuts");

    write_file("{}");
    auto tab_of = [&] { return json::parse(call("get_configuration")->text()).at("initial_settings_tab"); };
    EXPECT_EQ(tab_of(), "shortcuts");
    EXPECT_EQ(tab_of(), "appearance");
    app.state.pending_settings_tab.set("");
    EXPECT_EQ(tab_of(), "");
    EXPECT_EQ(app.state.pending_settings_tab.get(), "appearance");
}

TEST_F(GeneralCommands, StartupMetricsAreStampedWithTheElapsedTime) {
    app.clock.steady = app.state.start_instant + 1234ms + 999us;
    EXPECT_TRUE(call("startup_metric", R"({"metric": {"name": "first_paint", "elapsedMs": "x"}})")
                    ->resolved_with("null"));
    EXPECT_TRUE(call("startup_metric", R"({"metric": "ready"})")->resolved_with("null"));
    EXPECT_TRUE(call("startup_metric", R"({"metric": 7})")->resolved_with("null"));
    app.clock.steady = app.state.start_instant - 5s;
    EXPECT_TRUE(call("startup_metric", R"({"metric": {}})")->resolved_with("null"));
    EXPECT_TRUE(call("startup_metric", "{}")->rejected());

    const std::vector<json> expected = {
        {{"elapsedMs", 1234}, {"name", "first_paint"}}, "ready", 7, {{"elapsedMs", 0}}};
    EXPECT_EQ(app.state.startup_metrics.get(), expected);
    EXPECT_FALSE(file_exists());
}

TEST_F(GeneralCommands, WindowCommandsLogAndRejectWhatFails) {
    const struct {
        const char* command;
        std::map<std::string, std::string> failures;
        std::vector<std::string> calls;
        std::optional<std::string> error;
        std::string log;
    } cases[] = {
        {"hide_app", {}, {"hide_main_window"}, std::nullopt, ""},
        {"hide_app", {{"hide_main_window", "no display"}}, {"hide_main_window"}, "no display",
         "[Orvanta] hide_app failed: no display\n"},
        {"open_settings", {}, {"open_settings_window:appearance"}, std::nullopt, ""},
        {"settings_close_window", {}, {"hide_settings_window", "show_main_window"}, std::nullopt, ""},
        {"settings_close_window", {{"hide_settings_window", "gone"}}, {"hide_settings_window"}, "gone",
         "[Orvanta] settings_close_window failed: gone\n"},
        {"settings_close_window", {{"show_main_window", "cannot map"}}, {"hide_settings_window", "show_main_window"},
         "cannot map", "[Orvanta] settings_close_window failed: cannot map\n"},
        {"quit_app", {}, {"close_window:settings", "close_window:main", "exit_app:0"}, std::nullopt, ""},
        {"quit_app", {{"close_window:settings", "x"}, {"close_window:main", "y"}},
         {"close_window:settings", "close_window:main", "exit_app:0"}, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        app.windows.calls.clear();
        app.windows.failures = c.failures;
        testing::StderrCapture err;
        const auto reply = call(c.command);
        ASSERT_EQ(reply->count(), 1u);
        if (c.error) {
            EXPECT_TRUE(reply->rejected());
            EXPECT_EQ(reply->text(), *c.error);
        } else {
            EXPECT_TRUE(reply->resolved_with("null"));
        }
        EXPECT_EQ(app.windows.calls, c.calls);
        EXPECT_EQ(err.text(), c.log);
    }
    // Quitting saves nothing.
    EXPECT_FALSE(file_exists());
}

TEST_F(GeneralCommands, ResetToOriginalsSendsTheWrittenDefaultsThemselves) {
    write_file(R"({"theme": "light", "key_binding_show_hide_app": "Alt+D", "unknown": 1})");
    ASSERT_TRUE(call("reset_to_originals")->resolved_with("null"));

    EXPECT_EQ(file_text(), settings::serialize_settings(settings::default_settings()));
    EXPECT_EQ(app.shortcuts.calls, std::vector<std::string>{"register_show_hide_shortcut"});
    EXPECT_EQ(refreshed(), kBothWindows);
    for (const auto& sent : app.events.sent) {
        // The plain document: stored accelerator form, no payload members.
        EXPECT_EQ(sent.payload, settings::default_settings());
        EXPECT_EQ(sent.payload.at("key_binding_show_hide_toolbar"), "CmdOrCtrl+B");
        EXPECT_FALSE(sent.payload.contains("systemLocale"));
        EXPECT_FALSE(sent.payload.contains("key_binding_open_settings"));
    }
    EXPECT_EQ(app.tray.refreshes, 1);
}

TEST_F(GeneralCommands, ResetToOriginalsFailureRules) {
    {
        // Only the overlay's send can fail the reset; the file is reset anyway.
        write_file(R"({"theme": "light"})");
        app.events.failing_labels = {{"main", "overlay gone"}};
        const auto reply = call("reset_to_originals");
        ASSERT_TRUE(reply->rejected());
        EXPECT_EQ(reply->text(), "overlay gone");
        EXPECT_EQ(stored(), settings::default_settings());
        EXPECT_EQ(refreshed(), std::vector<std::string>{"main"});
        EXPECT_EQ(app.tray.refreshes, 0);
    }
    {
        forget_calls();
        app.events.failing_labels = {{"settings", "no such window"}};
        app.tray.failure = "label not set";
        testing::StderrCapture err;
        EXPECT_TRUE(call("reset_to_originals")->resolved_with("null"));
        EXPECT_EQ(refreshed(), kBothWindows);
        EXPECT_EQ(err.text(), "[Orvanta] refresh_tray_menu failed: label not set\n");
    }
}

// A damaged file: every command that reads the settings rejects with the
// parser's text and writes, sends and grabs nothing; the full reset is the
// way out and overwrites it.
TEST_F(GeneralCommands, AMalformedFileRejectsEveryReaderAndOnlyTheResetRepairsIt) {
    const std::string damaged = "{\"theme\": \"light\",\n  \"app_scale\": }";
    write_file(damaged);
    const char* readers[][2] = {
        {"get_settings", "{}"},
        {"set_settings", R"({"newSettings": {"theme": "dark"}})"},
        {"get_configuration", "{}"},
        {"set_show_drawing_border", R"({"value": true})"},
        {"set_show_whiteboard", R"({"value": true})"},
        {"set_whiteboard_style", R"({"value": "chalkboard"})"},
        {"set_whiteboard_background_color", R"({"value": "#000000"})"},
        {"set_whiteboard_pattern_color", R"({"value": "#000000"})"},
        {"set_whiteboard_pattern_style", R"({"value": "dots"})"},
        {"set_toolbar_background_color", R"({"value": "#000000"})"},
        {"set_toolbar_orientation", R"({"value": "wheel"})"},
        {"set_magnetic_border", R"({"value": false})"},
        {"set_app_scale", R"({"value": 150})"},
        {"set_theme", R"({"value": "light"})"},
        {"set_language", R"({"value": "de"})"},
        {"set_max_stroke_width", R"({"value": 100})"},
        {"reset_custom_colors", "{}"},
        {"can_register_shortcut", R"({"value": "Control+Alt+Q"})"},
        {"set_shortcut", R"({"key": "key_binding_clear_desk", "value": "Alt+L"})"},
        {"set_shortcut", R"({"key": "key_binding_clear_desk"})"},
        {"reset_shortcuts_tab", "{}"},
        {"set_toolbar_item", R"({"itemKey": "tool_pen", "itemConfig": {"enabled": false}})"},
        {"reset_toolbar_items", "{}"},
    };
    for (const auto& [command, args] : readers) {
        const auto reply = call(command, args);
        ASSERT_TRUE(reply->rejected()) << command;
        EXPECT_NE(reply->text().find(" at line 2 column "), std::string::npos) << command << ": " << reply->text();
        EXPECT_EQ(file_text(), damaged) << command;
    }
    EXPECT_TRUE(app.events.sent.empty());
    EXPECT_TRUE(app.shortcuts.calls.empty());
    EXPECT_EQ(app.tray.refreshes, 0);

    EXPECT_TRUE(call("reset_to_originals")->resolved_with("null"));
    EXPECT_EQ(stored(), settings::default_settings());
}

}  // namespace
}  // namespace orvanta::commands
