// The shortcut commands: the incoming accelerator form, the checks of
// can_register_shortcut and its trial grab, storing and removing a binding,
// and the shortcuts-tab reset.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/command_fixture.hpp"
#include "commands/shortcut_commands.hpp"
#include "settings/settings.hpp"

namespace orvanta::commands {
namespace {

using nlohmann::json;
using testing::kBothWindows;

TEST(IncomingAccelerator, EveryControlBecomesCmdOrCtrl) {
    const std::pair<const char*, const char*> cases[] = {
        {"Control+Shift+D", "CmdOrCtrl+Shift+D"},
        {"Control+Control+X", "CmdOrCtrl+CmdOrCtrl+X"},
        {"ControlControl", "CmdOrCtrlCmdOrCtrl"},
        {"CmdOrCtrl+B", "CmdOrCtrl+B"},
        {"control+b", "control+b"},
        {"Alt+Control", "Alt+CmdOrCtrl"},
        {"Contro", "Contro"},
        {"", ""},
        {"[NULL]", "[NULL]"},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(to_incoming_accelerator(given), expected) << given;
}

class ShortcutCommands : public testing::CommandTest {};

TEST_F(ShortcutCommands, CanRegisterChecksBindingsThenTriesAGrabAndReleasesIt) {
    const struct {
        const char* what;
        const char* candidate;
        json file;                            // over the defaults
        std::vector<std::string> held;        // grabbed before the call
        bool refuse_grabs;
        bool answer;
        std::vector<std::string> grab_calls;  // what the command asked of the grab service
    } cases[] = {
        {"converted text equals the stored show/hide default", "Control+Shift+D", json::object(), {}, false, false,
         {}},
        {"stored in-window binding", "CmdOrCtrl+B", json::object(), {}, false, false, {}},
        {"a user's own binding", "Alt+L", {{"key_binding_clear_desk", "Alt+L"}}, {}, false, false, {}},
        {"stored texts are not converted", "Control+Space", json::object(), {}, false, true,
         {"is_registered:CmdOrCtrl+Space", "register:CmdOrCtrl+Space", "unregister:CmdOrCtrl+Space"}},
        {"a free combination", "Control+Alt+Q", json::object(), {}, false, true,
         {"is_registered:CmdOrCtrl+Alt+Q", "register:CmdOrCtrl+Alt+Q", "unregister:CmdOrCtrl+Alt+Q"}},
        {"toolbar item shortcuts are not bindings", "Ctrl+1", json::object(), {}, false, true,
         {"is_registered:Ctrl+1", "register:Ctrl+1", "unregister:Ctrl+1"}},
        {"already held by the program", "Control+Alt+P", json::object(), {"CmdOrCtrl+Alt+P"}, false, false,
         {"is_registered:CmdOrCtrl+Alt+P"}},
        {"the grab is refused", "Control+Alt+Q", json::object(), {}, true, false,
         {"is_registered:CmdOrCtrl+Alt+Q", "register:CmdOrCtrl+Alt+Q"}},
        {"the empty text clears", "", {{"key_binding_show_hide_drawings", ""}}, {}, true, true, {}},
        {"the removal marker clears", "[NULL]", {{"key_binding_clear_desk", "[NULL]"}}, {}, true, true, {}},
        {"a free grab leaves the held one alone", "Alt+F1", json::object(), {"CmdOrCtrl+Shift+D"}, false, true,
         {"is_registered:Alt+F1", "register:Alt+F1", "unregister:Alt+F1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_document(c.file);
        const std::string before = file_text();
        app.shortcuts.calls.clear();
        app.shortcuts.registered = c.held;
        app.shortcuts.refuse_grabs = c.refuse_grabs;

        const auto reply = call("can_register_shortcut", json{{"value", c.candidate}}.dump());
        EXPECT_TRUE(reply->resolved_with(c.answer ? "true" : "false")) << reply->text();
        EXPECT_EQ(app.shortcuts.calls, c.grab_calls);
        EXPECT_EQ(app.shortcuts.registered, c.held);
        EXPECT_EQ(file_text(), before);
    }
    EXPECT_TRUE(app.events.sent.empty());
}

TEST_F(ShortcutCommands, SetShortcutStoresRemovesAndRearms) {
    const struct {
        const char* args;
        const char* key;
        std::optional<json> in_file;  // nothing: the member is gone from the file
        json read_back;               // the binding in the next get_settings
    } cases[] = {
        {R"({"key": "key_binding_show_hide_app", "value": null})", "key_binding_show_hide_app", std::nullopt,
         "CmdOrCtrl+Shift+D"},
        {R"({"key": "key_binding_clear_desk"})", "key_binding_clear_desk", std::nullopt, "Control+L"},
        {R"({"key": "key_binding_show_hide_toolbar", "value": "Control+Alt+B"})", "key_binding_show_hide_toolbar",
         "CmdOrCtrl+Alt+B", "Control+Alt+B"},
        {R"({"key": "key_binding_show_hide_app", "value": "[NULL]"})", "key_binding_show_hide_app", "[NULL]",
         "[NULL]"},
        {R"({"key": "key_binding_toggle_toolbar_orientation", "value": ""})",
         "key_binding_toggle_toolbar_orientation", "", "Control+Space"},
        {R"({"key": "anything_at_all", "value": "Control"})", "anything_at_all", "CmdOrCtrl", "CmdOrCtrl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        write_document({{"key_binding_show_hide_app", "Alt+D"}, {"key_binding_clear_desk", "Alt+L"}});
        forget_calls();

        EXPECT_TRUE(call("set_shortcut", c.args)->resolved_with(R"({"success":true})"));
        const json after = stored();
        if (c.in_file) {
            EXPECT_EQ(after.at(c.key), *c.in_file);
        } else {
            EXPECT_FALSE(after.contains(c.key));
        }
        EXPECT_EQ(app.shortcuts.calls, std::vector<std::string>{"register_show_hide_shortcut"});
        EXPECT_EQ(refreshed(), kBothWindows);
        EXPECT_EQ(app.tray.refreshes, 1);
        EXPECT_EQ(json::parse(call("get_settings")->text()).at(c.key), c.read_back);
    }
    EXPECT_TRUE(call("set_shortcut", R"({"value": "Alt+X"})")->rejected());
}

TEST_F(ShortcutCommands, ResetShortcutsTabRestoresItsEightKeysOnly) {
    json items = settings::default_toolbar_items();
    items["tool_pen"] = {{"enabled", false}, {"shortcut", "P"}};
    items["tool_extra"] = {{"enabled", true}, {"shortcut", "E"}};
    write_document({{"key_binding_show_hide_app", "Alt+D"},
                    {"key_binding_toggle_toolbar_orientation", "Alt+O"},
                    {"key_binding_clear_desk", "[NULL]"},
                    {"toolbar_items", items},
                    {"custom_colors", {{"1", "#ff0000"}}},
                    {"theme", "light"},
                    {"max_stroke_width", 150}});

    const auto reply = call("reset_shortcuts_tab");
    ASSERT_EQ(reply->count(), 1u);
    ASSERT_TRUE(reply->answers[0].resolved) << reply->text();

    json expected_file = settings::default_settings();
    expected_file["theme"] = "light";
    expected_file["max_stroke_width"] = 150;
    EXPECT_EQ(stored(), expected_file);

    const json answer = json::parse(reply->text());
    const json expected_answer = {
        {"success", true},
        {"key_binding_show_hide_app", "Control+Shift+D"},
        {"key_binding_show_hide_toolbar", "Control+B"},
        {"key_binding_show_hide_whiteboard", "Control+K"},
        {"key_binding_show_hide_drawings", "Control+I"},
        {"key_binding_clear_desk", "Control+L"},
        {"key_binding_toggle_toolbar_orientation", "Control+Space"},
        {"toolbar_items", settings::default_toolbar_items()},
    };
    EXPECT_EQ(answer, expected_answer);
    EXPECT_EQ(app.shortcuts.calls, std::vector<std::string>{"register_show_hide_shortcut"});
    EXPECT_EQ(refreshed(), kBothWindows);
}

}  // namespace
}  // namespace orvanta::commands
