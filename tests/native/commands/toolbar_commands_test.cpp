// The toolbar item commands: the shallow merge into one entry, new entries,
// the rejection of a map that is not one, and the reset.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/command_fixture.hpp"
#include "settings/settings.hpp"

namespace orvanta::commands {
namespace {

using nlohmann::json;
using testing::kBothWindows;

class ToolbarCommands : public testing::CommandTest {
protected:
    json items_with(const char* key, json entry) const {
        json items = settings::default_toolbar_items();
        items[key] = std::move(entry);
        return items;
    }
};

TEST_F(ToolbarCommands, SetToolbarItemMergesIntoOneEntryAndAnswersTheWholeMap) {
    const struct {
        const char* what;
        json file_items;  // null: the defaults
        const char* args;
        json items_after;
    } cases[] = {
        {"switching off keeps the shortcut", nullptr, R"({"itemKey": "tool_pen", "itemConfig": {"enabled": false}})",
         items_with("tool_pen", {{"enabled", false}, {"shortcut", "2"}})},
        {"a shortcut another item uses", nullptr, R"({"itemKey": "tool_pen", "itemConfig": {"shortcut": "3"}})",
         items_with("tool_pen", {{"enabled", true}, {"shortcut", "3"}})},
        {"an unknown key adds an entry", nullptr, R"({"itemKey": "tool_magic", "itemConfig": {"enabled": false}})",
         items_with("tool_magic", {{"enabled", false}, {"shortcut", ""}})},
        {"foreign members are kept", nullptr,
         R"({"itemKey": "color_2", "itemConfig": {"colour": "#fff", "enabled": "yes"}})",
         items_with("color_2", {{"colour", "#fff"}, {"enabled", "yes"}, {"shortcut", "Ctrl+3"}})},
        {"a config that is no object still creates", nullptr, R"({"itemKey": "tool_x", "itemConfig": null})",
         items_with("tool_x", {{"enabled", true}, {"shortcut", ""}})},
        {"a config that is no object leaves an entry", nullptr, R"({"itemKey": "tool_pen", "itemConfig": [1, 2]})",
         settings::default_toolbar_items()},
        {"an entry that is no object stays", items_with("tool_pen", "weird"),
         R"({"itemKey": "tool_pen", "itemConfig": {"enabled": false}})", items_with("tool_pen", "weird")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_document(c.file_items.is_null() ? json::object() : json{{"toolbar_items", c.file_items}});
        forget_calls();

        const auto reply = call("set_toolbar_item", c.args);
        EXPECT_TRUE(reply->resolved_with(
            commands::compact_json(json{{"success", true}, {"toolbarItems", c.items_after}})))
            << reply->text();
        EXPECT_EQ(stored().at("toolbar_items"), c.items_after);
        EXPECT_EQ(refreshed(), kBothWindows);
    }
    // The answer lists the entries in byte order of their keys.
    const auto reply = call("set_toolbar_item", R"({"itemKey": "tool_pen", "itemConfig": {}})");
    EXPECT_EQ(reply->text().rfind(R"({"success":true,"toolbarItems":{"color_0":{"enabled":true,"shortcut":"Ctrl+1"},)", 0),
              0u)
        << reply->text();
}

TEST_F(ToolbarCommands, AStoredMapThatIsNoObjectRejectsUntouchedAndTheResetRepairsIt) {
    for (const char* items : {"null", "[]", "\"tools\"", "5", "true"}) {
        SCOPED_TRACE(items);
        write_file(std::string(R"({"theme": "light", "toolbar_items": )") + items + "}");
        const std::string before = file_text();
        forget_calls();

        const auto rejected = call("set_toolbar_item", R"({"itemKey": "tool_pen", "itemConfig": {"enabled": false}})");
        ASSERT_TRUE(rejected->rejected());
        EXPECT_EQ(rejected->text(), "Invalid toolbar items");
        EXPECT_EQ(file_text(), before);
        EXPECT_TRUE(app.events.sent.empty());

        EXPECT_TRUE(call("reset_toolbar_items")->resolved_with(
            commands::compact_json(json{{"success", true}, {"toolbarItems", settings::default_toolbar_items()}})));
        EXPECT_EQ(stored().at("toolbar_items"), settings::default_toolbar_items());
        EXPECT_EQ(stored().at("theme"), "light");
        EXPECT_EQ(refreshed(), kBothWindows);
    }
}

TEST_F(ToolbarCommands, ResetToolbarItemsDropsCustomEntriesAndKeepsTheRest) {
    write_document({{"toolbar_items", {{"tool_pen", {{"enabled", false}}}, {"tool_magic", {{"enabled", true}}}}},
                    {"theme", "brutalism"},
                    {"custom_colors", {{"3", "#00ff00"}}}});
    EXPECT_TRUE(call("reset_toolbar_items", R"({"ignored": 1})")
                    ->resolved_with(commands::compact_json(
                        json{{"success", true}, {"toolbarItems", settings::default_toolbar_items()}})));
    json expected = settings::default_settings();
    expected["theme"] = "brutalism";
    expected["custom_colors"] = {{"3", "#00ff00"}};
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(app.tray.refreshes, 1);
}

TEST_F(ToolbarCommands, ArgumentsAreDecodedFirst) {
    write_file("{}");
    for (const char* args : {R"({"itemConfig": {}})", R"({"itemKey": "tool_pen"})", R"({"itemKey": 3, "itemConfig": {}})"}) {
        EXPECT_TRUE(call("set_toolbar_item", args)->rejected()) << args;
    }
    EXPECT_EQ(file_text(), "{}");
}

}  // namespace
}  // namespace orvanta::commands
