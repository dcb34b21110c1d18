// The normalising save: the eleven checked keys, W from the stored document,
// and everything else stored as it comes.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "settings/settings.hpp"
#include "temp_folder.hpp"

namespace orvanta::settings {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

struct NormalizeCase {
    const char* name;
    json stored;    // laid over the defaults before the patch
    json patch;
    json expected;  // the keys to look at afterwards
};

class NormalizeSettings : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeSettings, StoresCheckedValue) {
    const auto& c = GetParam();
    json doc = default_settings();
    merge_json_objects(doc, c.stored);
    normalize_settings(doc, c.patch, max_stroke_width_bound(doc));
    for (const auto& [key, value] : c.expected.items()) {
        ASSERT_TRUE(doc.contains(key)) << key;
        EXPECT_EQ(doc[key], value) << key;
        // Numbers the rules produce are unsigned: the pages must not see 100.0.
        if (key == "app_scale" || key == "tool_bar_custom_width" ||
            key == "tool_bar_active_color_index" || key == "tool_bar_active_weight_index") {
            EXPECT_TRUE(doc[key].is_number_unsigned()) << key << " " << doc[key].type_name();
        }
    }
}

const json k2p63 = json::parse("9223372036854775808");  // 2^63, unsigned
const json k2p64 = json::parse("18446744073709551616");  // beyond 64 bits: a float

INSTANTIATE_TEST_SUITE_P(
    AppScale, NormalizeSettings,
    ::testing::Values(
        NormalizeCase{"RoundsDown", {}, {{"app_scale", 137}}, {{"app_scale", 135}}},
        NormalizeCase{"RoundsUp", {}, {{"app_scale", 138}}, {{"app_scale", 140}}},
        NormalizeCase{"NearLowEnd", {}, {{"app_scale", 52}}, {{"app_scale", 50}}},
        NormalizeCase{"NearLowEndUp", {}, {{"app_scale", 53}}, {{"app_scale", 55}}},
        NormalizeCase{"Zero", {}, {{"app_scale", 0}}, {{"app_scale", 50}}},
        NormalizeCase{"Negative", {}, {{"app_scale", -40}}, {{"app_scale", 50}}},
        NormalizeCase{"NearHighEnd", {}, {{"app_scale", 197}}, {{"app_scale", 195}}},
        NormalizeCase{"NearHighEndUp", {}, {{"app_scale", 198}}, {{"app_scale", 200}}},
        NormalizeCase{"AboveRange", {}, {{"app_scale", 250}}, {{"app_scale", 200}}},
        NormalizeCase{"Fraction", {}, {{"app_scale", 99.5}}, {{"app_scale", 100}}},
        NormalizeCase{"Text", {}, {{"app_scale", "big"}}, {{"app_scale", 100}}},
        NormalizeCase{"LargestSigned", {}, {{"app_scale", INT64_MAX}}, {{"app_scale", 200}}},
        NormalizeCase{"AboveSigned64", {}, {{"app_scale", k2p63}}, {{"app_scale", 100}}},
        NormalizeCase{"Above64Bits", {}, {{"app_scale", k2p64}}, {{"app_scale", 100}}},
        NormalizeCase{"SmallestSigned", {}, {{"app_scale", INT64_MIN}}, {{"app_scale", 50}}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    CustomWidth, NormalizeSettings,
    ::testing::Values(
        NormalizeCase{"CappedByStoredMax", {{"max_stroke_width", 150}},
                      {{"tool_bar_custom_width", 500}}, {{"tool_bar_custom_width", 150}}},
        NormalizeCase{"StoredMaxBelowFloor", {{"max_stroke_width", 10}},
                      {{"tool_bar_custom_width", 500}}, {{"tool_bar_custom_width", 72}}},
        NormalizeCase{"StoredMaxNotNumber", {{"max_stroke_width", "wide"}},
                      {{"tool_bar_custom_width", 500}}, {{"tool_bar_custom_width", 72}}},
        NormalizeCase{"StoredMaxAboveCeiling", {{"max_stroke_width", 250}},
                      {{"tool_bar_custom_width", 500}}, {{"tool_bar_custom_width", 200}}},
        NormalizeCase{"StoredMaxWrapsAt32Bits", {{"max_stroke_width", 4294967446ull}},
                      {{"tool_bar_custom_width", 500}}, {{"tool_bar_custom_width", 150}}},
        NormalizeCase{"StoredMaxNegative", {{"max_stroke_width", -150}},
                      {{"tool_bar_custom_width", 500}}, {{"tool_bar_custom_width", 72}}},
        NormalizeCase{"Zero", {}, {{"tool_bar_custom_width", 0}}, {{"tool_bar_custom_width", 1}}},
        NormalizeCase{"Negative", {}, {{"tool_bar_custom_width", -3}},
                      {{"tool_bar_custom_width", 1}}},
        NormalizeCase{"FractionKeepsStored", {{"tool_bar_custom_width", 20}},
                      {{"tool_bar_custom_width", 12.5}}, {{"tool_bar_custom_width", 20}}},
        NormalizeCase{"FractionClampsStored", {{"tool_bar_custom_width", 500}},
                      {{"tool_bar_custom_width", 12.5}}, {{"tool_bar_custom_width", 72}}},
        NormalizeCase{"FractionWithStoredNegative", {{"tool_bar_custom_width", -9}},
                      {{"tool_bar_custom_width", nullptr}}, {{"tool_bar_custom_width", 1}}},
        NormalizeCase{"FractionOverBadStored", {{"tool_bar_custom_width", "x"}},
                      {{"tool_bar_custom_width", 12.5}}, {{"tool_bar_custom_width", 8}}},
        NormalizeCase{"AboveSigned64UsesStored", {{"tool_bar_custom_width", 30}},
                      {{"tool_bar_custom_width", k2p63}}, {{"tool_bar_custom_width", 30}}},
        // W is the stored bound, not the one arriving in the same patch.
        NormalizeCase{"MaxInSamePatchIgnored", {{"max_stroke_width", 72}},
                      {{"max_stroke_width", 200}, {"tool_bar_custom_width", 180}},
                      {{"max_stroke_width", 200}, {"tool_bar_custom_width", 72}}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Indexes, NormalizeSettings,
    ::testing::Values(
        NormalizeCase{"ColourInRange", {}, {{"tool_bar_active_color_index", 6}},
                      {{"tool_bar_active_color_index", 6}}},
        NormalizeCase{"ColourOutOfRange", {}, {{"tool_bar_active_color_index", 7}},
                      {{"tool_bar_active_color_index", 0}}},
        NormalizeCase{"ColourNegative", {}, {{"tool_bar_active_color_index", -2}},
                      {{"tool_bar_active_color_index", 1}}},
        NormalizeCase{"ColourNull", {}, {{"tool_bar_active_color_index", nullptr}},
                      {{"tool_bar_active_color_index", 1}}},
        NormalizeCase{"ColourFraction", {}, {{"tool_bar_active_color_index", 2.0}},
                      {{"tool_bar_active_color_index", 1}}},
        NormalizeCase{"ColourText", {}, {{"tool_bar_active_color_index", "3"}},
                      {{"tool_bar_active_color_index", 1}}},
        NormalizeCase{"ColourWrapsAt32Bits", {}, {{"tool_bar_active_color_index", 4294967297ull}},
                      {{"tool_bar_active_color_index", 1}}},
        NormalizeCase{"ColourWrapsToSix", {}, {{"tool_bar_active_color_index", 4294967302ull}},
                      {{"tool_bar_active_color_index", 6}}},
        NormalizeCase{"WeightInRange", {}, {{"tool_bar_active_weight_index", 3}},
                      {{"tool_bar_active_weight_index", 3}}},
        NormalizeCase{"WeightOutOfRange", {}, {{"tool_bar_active_weight_index", 5}},
                      {{"tool_bar_active_weight_index", 0}}},
        NormalizeCase{"WeightText", {}, {{"tool_bar_active_weight_index", "1"}},
                      {{"tool_bar_active_weight_index", 0}}},
        NormalizeCase{"WeightAbove64Bits", {}, {{"tool_bar_active_weight_index", k2p64}},
                      {{"tool_bar_active_weight_index", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Choices, NormalizeSettings,
    ::testing::Values(
        NormalizeCase{"OrientationCase", {}, {{"toolbar_orientation", "Vertical"}},
                      {{"toolbar_orientation", "horizontal"}}},
        NormalizeCase{"OrientationKept", {}, {{"toolbar_orientation", "wheel"}},
                      {{"toolbar_orientation", "wheel"}}},
        NormalizeCase{"OrientationNumber", {{"toolbar_orientation", "panel"}},
                      {{"toolbar_orientation", 2}}, {{"toolbar_orientation", "horizontal"}}},
        NormalizeCase{"StyleCase", {}, {{"whiteboard_style", "Chalkboard"}},
                      {{"whiteboard_style", "standard"}}},
        NormalizeCase{"StyleKept", {}, {{"whiteboard_style", "chalkboard"}},
                      {{"whiteboard_style", "chalkboard"}}},
        NormalizeCase{"LanguageAuto", {{"language", "de"}}, {{"language", "auto"}},
                      {{"language", "auto"}}},
        NormalizeCase{"LanguageRegion", {}, {{"language", "pt-BR"}}, {{"language", "auto"}}},
        NormalizeCase{"LanguageUpper", {}, {{"language", "EN"}}, {{"language", "auto"}}},
        NormalizeCase{"LanguageKept", {}, {{"language", "de"}}, {{"language", "de"}}},
        NormalizeCase{"LanguageNotText", {}, {{"language", 3}}, {{"language", "auto"}}},
        NormalizeCase{"MagneticNull", {{"magnetic_border", false}}, {{"magnetic_border", nullptr}},
                      {{"magnetic_border", true}}},
        NormalizeCase{"MagneticKept", {}, {{"magnetic_border", false}},
                      {{"magnetic_border", false}}},
        NormalizeCase{"WhiteboardText", {{"show_whiteboard", true}},
                      {{"show_whiteboard", "true"}}, {{"show_whiteboard", false}}},
        NormalizeCase{"WhiteboardKept", {}, {{"show_whiteboard", true}},
                      {{"show_whiteboard", true}}},
        NormalizeCase{"ToolCase", {}, {{"tool_bar_active_tool", "Pen"}},
                      {{"tool_bar_active_tool", "pen"}}},
        NormalizeCase{"ToolKept", {}, {{"tool_bar_active_tool", "laser"}},
                      {{"tool_bar_active_tool", "laser"}}},
        NormalizeCase{"FigureNumber", {}, {{"tool_bar_default_figure", 4}},
                      {{"tool_bar_default_figure", "pen"}}},
        NormalizeCase{"FigureAnyToolName", {}, {{"tool_bar_default_figure", "eraser"}},
                      {{"tool_bar_default_figure", "eraser"}}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    PassThrough, NormalizeSettings,
    ::testing::Values(
        NormalizeCase{"ThemeAndPosition", {}, {{"theme", "anything"}, {"tool_bar_x", -20}},
                      {{"theme", "anything"}, {"tool_bar_x", -20}}},
        NormalizeCase{"NullStoredAsNull", {}, {{"key_binding_clear_desk", nullptr}},
                      {{"key_binding_clear_desk", nullptr}}},
        NormalizeCase{"OtherSpellingNotChecked", {},
                      {{"App_scale", 7}, {"Language", "xx"}, {"future", {{"a", 1}}}},
                      {{"App_scale", 7}, {"Language", "xx"}, {"future", {{"a", 1}}},
                       {"app_scale", 100}, {"language", "auto"}}},
        NormalizeCase{"ObjectsReplaceWhole", {},
                      {{"toolbar_items", {{"tool_pen", {{"enabled", false}}}}},
                       {"custom_colors", {{"2", "#123456"}}}},
                      {{"toolbar_items", {{"tool_pen", {{"enabled", false}}}}},
                       {"custom_colors", {{"2", "#123456"}}}}},
        NormalizeCase{"MaxStoredUnchecked", {}, {{"max_stroke_width", 5000}},
                      {{"max_stroke_width", 5000}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NormalizeSettings, PatchThatIsNoObjectOrEmptyChangesNothing) {
    for (const json& patch : {json(nullptr), json::array({1}), json("x"), json(3), json::object()}) {
        json doc = default_settings();
        normalize_settings(doc, patch, 72);
        EXPECT_EQ(doc, default_settings()) << patch.dump();
    }
}

TEST(SaveSettings, EmptyPatchOverMissingFileWritesDefaults) {
    TempFolder dir;
    auto path = dir.path() / "config" / "settings.json";
    ASSERT_TRUE(save_settings(path, json::object()).ok());
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(json::parse(read_text(path)), default_settings());
    EXPECT_EQ(read_text(path), serialize_settings(default_settings()));
}

TEST(SaveSettings, AppliesPatchOverStoredFileAndKeepsUnknownKeys) {
    TempFolder dir;
    auto path = dir / "settings.json";
    write_text(path, R"({"max_stroke_width": 120, "older_version_key": [1], "theme": "light"})");
    ASSERT_TRUE(save_settings(path, json{{"tool_bar_custom_width", 500},
                                         {"app_scale", 137},
                                         {"screenshot_folder", "/pics"}})
                    .ok());
    json stored = json::parse(read_text(path));
    EXPECT_EQ(stored["tool_bar_custom_width"], 120);
    EXPECT_EQ(stored["app_scale"], 135);
    EXPECT_EQ(stored["screenshot_folder"], "/pics");
    EXPECT_EQ(stored["older_version_key"], json::array({1}));
    EXPECT_EQ(stored["theme"], "light");
    EXPECT_EQ(stored.size(), 34u);
}

}  // namespace
}  // namespace orvanta::settings
