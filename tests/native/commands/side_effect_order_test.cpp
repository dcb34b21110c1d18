// The order in which a change reaches the file, the global shortcut, the two
// windows and the tray, seen in one journal shared by the fakes. Each entry
// also carries what the settings file held at that moment, so a step taken
// before the write shows the old value.
#include "command_fixture.hpp"

namespace orvanta::testing {
namespace {

using nlohmann::json;

struct OrderCase {
    const char* command;
    const char* args;
    const char* watched;  // JSON pointer into settings.json
    std::vector<std::string> journal;
};

class SideEffectOrder : public CommandTest {
protected:
    void watch(const char* pointer) {
        app.journal.observe = [this, pointer] {
            if (!file_exists()) return std::string("(no file)");
            const json doc = stored();
            const json::json_pointer at(pointer);
            return doc.contains(at) ? (doc[at].is_string() ? doc[at].get<std::string>() : doc[at].dump()) : "(absent)";
        };
    }
};

TEST_F(SideEffectOrder, WriteThenShortcutThenOverlayThenSettingsWindowThenTray) {
    const OrderCase cases[] = {
        {"set_theme", R"({"value":"light"})", "/theme",
         {"refresh_settings>main @light", "refresh_settings>settings @light", "tray @light"}},
        {"set_shortcut", R"({"key":"key_binding_show_hide_app","value":"Control+Alt+X"})", "/key_binding_show_hide_app",
         {"shortcut @CmdOrCtrl+Alt+X", "refresh_settings>main @CmdOrCtrl+Alt+X",
          "refresh_settings>settings @CmdOrCtrl+Alt+X", "tray @CmdOrCtrl+Alt+X"}},
        {"reset_shortcuts_tab", "{}", "/key_binding_clear_desk",
         {"shortcut @CmdOrCtrl+L", "refresh_settings>main @CmdOrCtrl+L", "refresh_settings>settings @CmdOrCtrl+L",
          "tray @CmdOrCtrl+L"}},
        {"reset_to_originals", "{}", "/theme",
         {"shortcut @dark", "refresh_settings>main @dark", "refresh_settings>settings @dark", "tray @dark"}},
        {"set_toolbar_item", R"({"itemKey":"tool_pen","itemConfig":{"enabled":false}})", "/toolbar_items/tool_pen/enabled",
         {"refresh_settings>main @false", "refresh_settings>settings @false", "tray @false"}},
    };
    for (const auto& c : cases) {
        write_document(json{{"theme", "light"}, {"key_binding_clear_desk", "CmdOrCtrl+Q"}});
        app.journal.entries.clear();
        watch(c.watched);
        const auto reply = call(c.command, c.args);
        EXPECT_EQ(reply->count(), 1u) << c.command;
        EXPECT_FALSE(reply->rejected()) << c.command << ": " << reply->text();
        EXPECT_EQ(app.journal.entries, c.journal) << c.command;
    }
}

// The global shortcut follows the file before the overlay is told, so a send
// that fails leaves it registered all the same; nothing after the overlay
// happens.
TEST_F(SideEffectOrder, AFailedSendToTheOverlayComesAfterTheShortcutAndEndsThere) {
    const OrderCase cases[] = {
        {"reset_to_originals", "{}", "/theme", {"shortcut @dark", "refresh_settings>main @dark"}},
        {"set_shortcut", R"({"key":"key_binding_show_hide_app","value":"[NULL]"})", "/key_binding_show_hide_app",
         {"shortcut @[NULL]", "refresh_settings>main @[NULL]"}},
        {"set_magnetic_border", R"({"value":false})", "/magnetic_border", {"refresh_settings>main @false"}},
    };
    app.events.failing_labels["main"] = "the overlay is gone";
    for (const auto& c : cases) {
        write_document(json{{"theme", "light"}});
        app.journal.entries.clear();
        watch(c.watched);
        const auto reply = call(c.command, c.args);
        ASSERT_TRUE(reply->rejected()) << c.command;
        EXPECT_EQ(reply->text(), "the overlay is gone");
        EXPECT_EQ(app.journal.entries, c.journal) << c.command;
    }
}

}  // namespace
}  // namespace orvanta::testing
