// What the pages receive: the SettingsPayload and the ShortcutsResponse.
#include <string>

#include <gtest/gtest.h>

#include "fake_env.hpp"
#include "settings/settings.hpp"
#include "temp_folder.hpp"

namespace orvanta::settings {
namespace {

using testing::fake_env;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

TEST(SettingsPayload, DefaultsWithBrazilianLocale) {
    TempFolder dir;
    auto payload = build_settings_payload(dir / "settings.json",
                                          fake_env({{"LANG", "pt_BR.UTF-8"}}));
    ASSERT_TRUE(payload.ok()) << payload.error();

    json expected = default_settings();
    expected["systemLocale"] = "pt-BR";
    expected["key_binding_show_hide_toolbar"] = "Control+B";
    expected["key_binding_show_hide_whiteboard"] = "Control+K";
    expected["key_binding_show_hide_drawings"] = "Control+I";
    expected["key_binding_clear_desk"] = "Control+L";
    expected["key_binding_open_settings"] = "Control+,";
    EXPECT_EQ(*payload, expected);
    EXPECT_EQ((*payload)["key_binding_show_hide_app"], "CmdOrCtrl+Shift+D");
    EXPECT_TRUE((*payload)["tool_bar_active_color_index"].is_number_unsigned());
}

TEST(SettingsPayload, LoadErrorPassesAndFileIsNeverWritten) {
    TempFolder dir;
    auto path = dir / "settings.json";
    write_text(path, "{");
    auto failed = build_settings_payload(path, fake_env({}));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), load_settings(path).error());

    const std::string stored = R"({"language": "EN", "tool_bar_active_tool": "Pen"})";
    write_text(path, stored);
    auto payload = build_settings_payload(path, fake_env({}));
    ASSERT_TRUE(payload.ok());
    EXPECT_EQ((*payload)["systemLocale"], "en");
    EXPECT_EQ((*payload)["language"], "auto");
    EXPECT_EQ(read_text(path), stored);
}

struct PayloadCase {
    const char* name;
    json stored;    // laid over the defaults
    json expected;  // payload members to look at
};

class PayloadRules : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(PayloadRules, ReplaceUnsafeValues) {
    json doc = default_settings();
    merge_json_objects(doc, GetParam().stored);
    json payload = make_settings_payload(doc, std::nullopt);
    for (const auto& [key, value] : GetParam().expected.items()) {
        ASSERT_TRUE(payload.contains(key)) << key;
        EXPECT_EQ(payload[key], value) << key;
        EXPECT_EQ(payload[key].type(), value.type()) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PayloadRules,
    ::testing::Values(
        PayloadCase{"ColourOutOfRange", {{"tool_bar_active_color_index", 9}},
                    {{"tool_bar_active_color_index", 0u}}},
        PayloadCase{"ColourNegative", {{"tool_bar_active_color_index", -1}},
                    {{"tool_bar_active_color_index", 1u}}},
        PayloadCase{"ColourFraction", {{"tool_bar_active_color_index", 2.0}},
                    {{"tool_bar_active_color_index", 1u}}},
        PayloadCase{"ColourWraps", {{"tool_bar_active_color_index", 4294967298ull}},
                    {{"tool_bar_active_color_index", 2u}}},
        PayloadCase{"ColourText", {{"tool_bar_active_color_index", "3"}},
                    {{"tool_bar_active_color_index", 1u}}},
        PayloadCase{"WeightOutOfRange", {{"tool_bar_active_weight_index", 4}},
                    {{"tool_bar_active_weight_index", 0u}}},
        PayloadCase{"WeightNull", {{"tool_bar_active_weight_index", nullptr}},
                    {{"tool_bar_active_weight_index", 0u}}},
        PayloadCase{"WeightKept", {{"tool_bar_active_weight_index", 3}},
                    {{"tool_bar_active_weight_index", 3u}}},
        PayloadCase{"ToolCase", {{"tool_bar_active_tool", "Pen"}}, {{"tool_bar_active_tool", "pen"}}},
        PayloadCase{"ToolKept", {{"tool_bar_active_tool", "laser"}},
                    {{"tool_bar_active_tool", "laser"}}},
        PayloadCase{"ToolNotText", {{"tool_bar_active_tool", 1}}, {{"tool_bar_active_tool", "pen"}}},
        PayloadCase{"FigureUnknownText", {{"tool_bar_default_figure", "circle"}},
                    {{"tool_bar_default_figure", "pen"}}},
        PayloadCase{"FigureNull", {{"tool_bar_default_figure", nullptr}},
                    {{"tool_bar_default_figure", "arrow"}}},
        PayloadCase{"LanguageUpper", {{"language", "EN"}}, {{"language", "auto"}}},
        PayloadCase{"LanguageRegion", {{"language", "pt-BR"}}, {{"language", "auto"}}},
        PayloadCase{"LanguageKept", {{"language", "ar"}}, {{"language", "ar"}}},
        PayloadCase{"LanguageNotText", {{"language", false}}, {{"language", "auto"}}},
        PayloadCase{"FlagsNotBoolean", {{"show_whiteboard", "yes"}, {"launch_on_login", 1}},
                    {{"show_whiteboard", false}, {"launch_on_login", false}}},
        PayloadCase{"FlagsKept", {{"show_whiteboard", true}, {"launch_on_login", true}},
                    {{"show_whiteboard", true}, {"launch_on_login", true}}},
        PayloadCase{"RemovedBindingMarker", {{"key_binding_clear_desk", "[NULL]"}},
                    {{"key_binding_clear_desk", "[NULL]"}}},
        PayloadCase{"BindingNotText", {{"key_binding_clear_desk", 7}, {"key_binding_show_hide_toolbar", nullptr}},
                    {{"key_binding_clear_desk", ""}, {"key_binding_show_hide_toolbar", ""}}},
        PayloadCase{"EveryOccurrenceConverted",
                    {{"key_binding_show_hide_drawings", "CmdOrCtrl+CmdOrCtrlX"}},
                    {{"key_binding_show_hide_drawings", "Control+ControlX"}}},
        PayloadCase{"ShowHideAppAsStored", {{"key_binding_show_hide_app", 5}},
                    {{"key_binding_show_hide_app", 5}}},
        PayloadCase{"OtherKeysUnchecked",
                    {{"app_scale", "huge"}, {"theme", nullptr}, {"toolbar_items", {1}},
                     {"key_binding_open_settings", "stored"}, {"extra", 1}},
                    {{"app_scale", "huge"}, {"theme", nullptr}, {"toolbar_items", {1}},
                     {"key_binding_open_settings", "Control+,"}, {"extra", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsPayload, MissingKeysAreAdded) {
    json payload = make_settings_payload(json::object(), std::string("ko-KR"));
    EXPECT_EQ(payload, (json{{"show_whiteboard", false},
                             {"launch_on_login", false},
                             {"tool_bar_active_tool", "pen"},
                             {"tool_bar_default_figure", "arrow"},
                             {"tool_bar_active_color_index", 1u},
                             {"tool_bar_active_weight_index", 0u},
                             {"language", "auto"},
                             {"systemLocale", "ko-KR"},
                             {"key_binding_show_hide_toolbar", ""},
                             {"key_binding_show_hide_whiteboard", ""},
                             {"key_binding_show_hide_drawings", ""},
                             {"key_binding_clear_desk", ""},
                             {"key_binding_toggle_toolbar_orientation", ""},
                             {"key_binding_open_settings", "Control+,"}}));
}

TEST(ShortcutsResponse, ConvertsAllSixBindingsAndCopiesItems) {
    json doc = default_settings();
    doc["key_binding_clear_desk"] = "[NULL]";
    doc["key_binding_show_hide_drawings"] = 3;
    auto response = build_shortcuts_response(true, doc);
    EXPECT_EQ(response, (json{{"key_binding_clear_desk", "[NULL]"},
                              {"key_binding_show_hide_app", "Control+Shift+D"},
                              {"key_binding_show_hide_drawings", ""},
                              {"key_binding_show_hide_toolbar", "Control+B"},
                              {"key_binding_show_hide_whiteboard", "Control+K"},
                              {"key_binding_toggle_toolbar_orientation", "Control+Space"},
                              {"success", true},
                              {"toolbar_items", default_toolbar_items()}}));

    doc.erase("toolbar_items");
    doc.erase("key_binding_show_hide_app");
    auto bare = build_shortcuts_response(false, doc);
    EXPECT_EQ(bare["toolbar_items"], nullptr);
    EXPECT_EQ(bare["key_binding_show_hide_app"], "");
    EXPECT_EQ(bare["success"], false);
    EXPECT_EQ(bare.size(), 8u);
}

}  // namespace
}  // namespace orvanta::settings
