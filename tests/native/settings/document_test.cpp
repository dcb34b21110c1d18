// The settings document: defaults, loading over them, writing and reset.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "settings/settings.hpp"
#include "temp_folder.hpp"

namespace orvanta::settings {
namespace {

namespace fs = std::filesystem;
using testing::names_in;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

// Keys in byte order, as the file holds them; written out by hand so the test
// does not lean on the code that builds the defaults.
constexpr const char* kGoldenDefaults = R"({
  "active_monitor_id": null,
  "app_scale": 100,
  "custom_colors": {},
  "key_binding_clear_desk": "CmdOrCtrl+L",
  "key_binding_show_hide_app": "CmdOrCtrl+Shift+D",
  "key_binding_show_hide_drawings": "CmdOrCtrl+I",
  "key_binding_show_hide_toolbar": "CmdOrCtrl+B",
  "key_binding_show_hide_whiteboard": "CmdOrCtrl+K",
  "key_binding_toggle_toolbar_orientation": "Control+Space",
  "language": "auto",
  "launch_on_login": false,
  "magnetic_border": true,
  "max_stroke_width": 72,
  "screenshot_folder": "",
  "show_drawing_border": true,
  "show_drawings": true,
  "show_tool_bar": true,
  "show_whiteboard": false,
  "theme": "dark",
  "tool_bar_active_color_index": 1,
  "tool_bar_active_tool": "pen",
  "tool_bar_active_weight_index": 1,
  "tool_bar_custom_width": 8,
  "tool_bar_default_figure": "arrow",
  "tool_bar_x": 5,
  "tool_bar_y": 5,
  "toolbar_background_color": "",
  "toolbar_items": {
    "color_0": {
      "enabled": true,
      "shortcut": "Ctrl+1"
    },
    "color_1": {
      "enabled": true,
      "shortcut": "Ctrl+2"
    },
    "color_2": {
      "enabled": true,
      "shortcut": "Ctrl+3"
    },
    "color_3": {
      "enabled": true,
      "shortcut": "Ctrl+4"
    },
    "color_4": {
      "enabled": true,
      "shortcut": "Ctrl+5"
    },
    "color_5": {
      "enabled": true,
      "shortcut": "Ctrl+6"
    },
    "color_6": {
      "enabled": true,
      "shortcut": "Ctrl+7"
    },
    "stroke_slider": {
      "enabled": true,
      "shortcut": ""
    },
    "tool_arrow": {
      "enabled": true,
      "shortcut": "5"
    },
    "tool_eraser": {
      "enabled": true,
      "shortcut": "0"
    },
    "tool_highlighter": {
      "enabled": true,
      "shortcut": "3"
    },
    "tool_laser": {
      "enabled": true,
      "shortcut": "9"
    },
    "tool_line": {
      "enabled": true,
      "shortcut": "4"
    },
    "tool_oval": {
      "enabled": true,
      "shortcut": "7"
    },
    "tool_pen": {
      "enabled": true,
      "shortcut": "2"
    },
    "tool_rectangle": {
      "enabled": true,
      "shortcut": "6"
    },
    "tool_select": {
      "enabled": true,
      "shortcut": "1"
    },
    "tool_text": {
      "enabled": true,
      "shortcut": "8"
    }
  },
  "toolbar_orientation": "horizontal",
  "whiteboard_background_color": "#f5faff",
  "whiteboard_pattern_color": "#9d9d9d",
  "whiteboard_pattern_style": "cross",
  "whiteboard_style": "standard"
})";

TEST(SettingsDefaults, WrittenFileMatchesGoldenBytes) {
    TempFolder dir;
    auto path = dir / "settings.json";
    ASSERT_TRUE(write_settings(path, default_settings()).ok());
    EXPECT_EQ(read_text(path), kGoldenDefaults);
    EXPECT_EQ(default_settings().size(), 33u);
    EXPECT_EQ(default_settings()["toolbar_items"].size(), 18u);
    // The unsigned kind of the numbers survives, so pages see 100, not 100.0.
    EXPECT_TRUE(default_settings()["app_scale"].is_number_unsigned());
}

struct LoadCase {
    const char* name;
    const char* file;  // nullptr: no file at all
    std::function<void(json& expected)> expect;  // changes to the defaults
};

class LoadSettings : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadSettings, FileIsLaidOverDefaults) {
    TempFolder dir;
    auto path = dir / "settings.json";
    if (GetParam().file) write_text(path, GetParam().file);
    json expected = default_settings();
    if (GetParam().expect) GetParam().expect(expected);

    auto loaded = load_settings(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(*loaded, expected) << loaded->dump(2);
    if (!GetParam().file) {
        EXPECT_FALSE(fs::exists(path)) << "a load must not create the file";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSettings,
    ::testing::Values(
        LoadCase{"Missing", nullptr, nullptr},
        LoadCase{"EmptyArray", "[]", nullptr},
        LoadCase{"Null", "null", nullptr},
        LoadCase{"Number", "5", nullptr},
        LoadCase{"Text", "\"theme\"", nullptr},
        LoadCase{"EmptyObject", " {}\n", nullptr},
        LoadCase{"NullReplaces", R"({"theme": null})", [](json& e) { e["theme"] = nullptr; }},
        LoadCase{"WrongTypesReplace",
                 R"({"app_scale": "big", "tool_bar_x": -20, "show_tool_bar": "yes", "tool_bar_y": 5.0})",
                 [](json& e) {
                     e["app_scale"] = "big";
                     e["tool_bar_x"] = -20;
                     e["show_tool_bar"] = "yes";
                     e["tool_bar_y"] = 5.0;
                 }},
        LoadCase{"PartialToolbarEntryKeepsShortcut",
                 R"({"toolbar_items": {"tool_pen": {"enabled": false}}})",
                 [](json& e) { e["toolbar_items"]["tool_pen"]["enabled"] = false; }},
        LoadCase{"ToolbarItemsArrayReplacesWhole", R"({"toolbar_items": []})",
                 [](json& e) { e["toolbar_items"] = json::array(); }},
        LoadCase{"ToolbarEntryOfOtherTypeReplaces", R"({"toolbar_items": {"color_3": "off"}})",
                 [](json& e) { e["toolbar_items"]["color_3"] = "off"; }},
        LoadCase{"CustomColorsAdded", R"({"custom_colors": {"1": "#ff0000", "6": "#00ff00"}})",
                 [](json& e) { e["custom_colors"] = {{"1", "#ff0000"}, {"6", "#00ff00"}}; }},
        LoadCase{"UnknownKeysKept", R"({"future_key": {"a": [1, 2]}, "Theme": "x"})",
                 [](json& e) {
                     e["future_key"] = {{"a", {1, 2}}};
                     e["Theme"] = "x";
                 }},
        LoadCase{"EmptyOrientationRepaired",
                 R"({"key_binding_toggle_toolbar_orientation": "", "key_binding_clear_desk": ""})",
                 [](json& e) { e["key_binding_clear_desk"] = ""; }},
        LoadCase{"NullOrientationNotRepaired", R"({"key_binding_toggle_toolbar_orientation": null})",
                 [](json& e) { e["key_binding_toggle_toolbar_orientation"] = nullptr; }},
        LoadCase{"DuplicateKeyLastWins", R"({"theme": "light", "theme": "brutalism"})",
                 [](json& e) { e["theme"] = "brutalism"; }},
        LoadCase{"HugeIntegerBecomesFloat", R"({"tool_bar_x": 18446744073709551616})",
                 [](json& e) { e["tool_bar_x"] = 18446744073709551616.0; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadFileCase {
    const char* name;
    std::string file;
    std::string error;
};

class LoadSettingsFails : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(LoadSettingsFails, WithReaderMessageAndLeavesFileAlone) {
    TempFolder dir;
    auto path = dir / "settings.json";
    write_text(path, GetParam().file);

    auto loaded = load_settings(path);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), GetParam().error);

    // A save over a damaged file fails the same way and writes nothing.
    auto saved = save_settings(path, json{{"theme", "light"}});
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), GetParam().error);
    EXPECT_EQ(read_text(path), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSettingsFails,
    ::testing::Values(
        BadFileCase{"EmptyFile", "",
                    "syntax error while parsing value - unexpected end of input; expected '[', "
                    "'{', or a literal at line 1 column 0"},
        BadFileCase{"TrailingComma", "{\n  \"theme\": \"dark\",\n}",
                    "syntax error while parsing object key - unexpected '}'; expected string "
                    "literal at line 3 column 1"},
        BadFileCase{"Truncated", "{\n  \"theme\": \"da",
                    "syntax error while parsing value - invalid string: missing closing quote; "
                    "last read: '\"da' at line 2 column 14"},
        BadFileCase{"InvalidUtf8", "{\"theme\": \"\xff\"}", "stream did not contain valid UTF-8"},
        BadFileCase{"EncodedSurrogate", "{\"theme\": \"\xed\xa0\x80\"}",
                    "stream did not contain valid UTF-8"},
        BadFileCase{"NumberOutOfRange", R"({"app_scale": 1e999})",
                    "number overflow parsing '1e999'"},
        BadFileCase{"TooDeep", std::string(129, '[') + std::string(129, ']'),
                    "recursion limit exceeded at line 1 column 129"},
        BadFileCase{"TooDeepInsideString",
                    "{\"a\": \"[[{\",\n \"b\": " + std::string(129, '[') + std::string(129, ']') + "}",
                    "recursion limit exceeded at line 2 column 134"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadSettingsLimits, DepthAtTheLimitStillLoads) {
    TempFolder dir;
    auto path = dir / "settings.json";
    std::string nested = std::string(127, '[') + std::string(127, ']');
    write_text(path, "{\"deep\": " + nested + "}");
    auto loaded = load_settings(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    ASSERT_TRUE(write_settings(path, *loaded).ok());
    EXPECT_TRUE(load_settings(path).ok());
}

TEST(LoadSettingsLimits, ReadErrorsCarryTheSystemText) {
    TempFolder dir;
    fs::create_directory(dir / "settings.json");
    auto loaded = load_settings(dir / "settings.json");
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), "Is a directory");

    if (::geteuid() != 0) {
        auto path = dir / "locked.json";
        write_text(path, "{}");
        fs::permissions(path, fs::perms::none);
        auto locked = load_settings(path);
        ASSERT_FALSE(locked.ok());
        EXPECT_EQ(locked.error(), "Permission denied");
    }
}

TEST(MergeJsonObjects, OnlyObjectsMergeAndNothingIsTypeChecked) {
    json target = {{"a", {{"x", 1}, {"y", {{"deep", true}}}}}, {"b", 1}, {"keep", "me"}};
    merge_json_objects(target, json{{"a", {{"y", {{"new", 2}}}, {"z", nullptr}}}, {"b", {1, 2}}});
    EXPECT_EQ(target, (json{{"a", {{"x", 1}, {"y", {{"deep", true}, {"new", 2}}}, {"z", nullptr}}},
                            {"b", {1, 2}},
                            {"keep", "me"}}));

    json scalar = 5;
    merge_json_objects(scalar, json{{"a", 1}});
    EXPECT_EQ(scalar, 5);
    json object = {{"a", 1}};
    merge_json_objects(object, json::array({1}));
    EXPECT_EQ(object, (json{{"a", 1}}));
}

TEST(WriteSettings, CreatesMissingParentsAndReplacesWholeFile) {
    TempFolder dir;
    auto path = dir.path() / "a" / "b" / "settings.json";
    ASSERT_TRUE(write_settings(path, json{{"z", 1}, {"a", {{"y", {}}, {"b", json::array()}}}}).ok());
    EXPECT_EQ(read_text(path), "{\n  \"a\": {\n    \"b\": [],\n    \"y\": null\n  },\n  \"z\": 1\n}");

    write_text(path, std::string(5000, ' ') + "{}");
    ASSERT_TRUE(write_settings(path, json{{"k", "v"}}).ok());
    EXPECT_EQ(read_text(path), "{\n  \"k\": \"v\"\n}");
    EXPECT_EQ(names_in(path.parent_path()), std::set<std::string>{"settings.json"})
        << "no temporary file may stay behind";
}

TEST(WriteSettings, EscapesOnlyWhatJsonNeedsAndReplacesInvalidUtf8) {
    TempFolder dir;
    auto path = dir / "settings.json";
    json doc = {{"text", "é \"q\" \\ \n\x01 /"}, {"bad", std::string("ok\xff\xfe")}};
    ASSERT_TRUE(write_settings(path, doc).ok());
    EXPECT_EQ(read_text(path),
              "{\n  \"bad\": \"ok\xef\xbf\xbd\xef\xbf\xbd\",\n"
              "  \"text\": \"é \\\"q\\\" \\\\ \\n\\u0001 /\"\n}");
    EXPECT_TRUE(load_settings(path).ok());
}

TEST(WriteSettings, FailuresLeaveTheOldFile) {
    TempFolder dir;
    auto path = dir / "settings.json";
    write_text(path, "{\"old\": true}");

    json deep = json::array();
    json* at = &deep;
    for (int i = 0; i < kMaxNestingDepth + 1; ++i) at = &(*at)[0];
    auto too_deep = write_settings(path, json{{"deep", deep}});
    ASSERT_FALSE(too_deep.ok());
    EXPECT_EQ(too_deep.error(), "settings nested more than 128 levels deep");
    EXPECT_EQ(read_text(path), "{\"old\": true}");

    write_text(dir / "plain", "");
    auto blocked = write_settings(dir.path() / "plain" / "settings.json", default_settings());
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error(), "Not a directory");

    fs::create_directory(dir / "folder.json");
    auto is_dir = write_settings(dir / "folder.json", default_settings());
    ASSERT_FALSE(is_dir.ok());
    EXPECT_EQ(is_dir.error(), "Is a directory");
    EXPECT_EQ(names_in(dir.path()).size(), 3u) << "no temporary file may stay behind";
}

TEST(WriteSettings, SymlinkIsWrittenThroughAndModeKept) {
    TempFolder dir;
    fs::create_directory(dir / "real");
    auto target = dir.path() / "real" / "target.json";
    write_text(target, "{}");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    auto link = dir / "settings.json";
    fs::create_symlink("real/target.json", link);

    ASSERT_TRUE(write_settings(link, json{{"k", 1}}).ok());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_text(target), "{\n  \"k\": 1\n}");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A link whose target does not exist yet creates the target.
    auto dangling = dir / "dangling.json";
    fs::create_symlink("real/new.json", dangling);
    ASSERT_TRUE(write_settings(dangling, json{{"k", 2}}).ok());
    EXPECT_EQ(read_text(dir.path() / "real" / "new.json"), "{\n  \"k\": 2\n}");

    // Someone who points the file at /dev/null keeps nothing, without errors.
    auto nowhere = dir / "nowhere.json";
    fs::create_symlink("/dev/null", nowhere);
    EXPECT_TRUE(write_settings(nowhere, json{{"k", 3}}).ok());
    EXPECT_TRUE(fs::is_character_file(nowhere));
}

// The folders and the file the store makes are the user's alone, whatever
// the umask: under 000 a folder made open to all would be refused at once
// and no change ever kept; one that takes the owner's bits would leave a
// folder the store cannot use.
TEST(WriteSettings, MadeFoldersAndFileAreOwnerOnlyWhateverTheUmask) {
    for (const mode_t mask : {mode_t{0}, mode_t{002}, mode_t{027}, mode_t{0277}}) {
        TempFolder dir;
        const auto config = dir / "config";
        const auto folder = config / "br.kelbrin.orvanta";
        const auto path = folder / "settings.json";
        const mode_t old = ::umask(mask);
        auto first = save_settings(path, json{{"theme", "light"}});
        auto second = save_settings(path, json{{"app_scale", 150}});
        ::umask(old);
        ASSERT_TRUE(first.ok()) << std::oct << mask << ": " << first.error();
        ASSERT_TRUE(second.ok()) << std::oct << mask << ": " << second.error();
        auto loaded = load_settings(path);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        EXPECT_EQ((*loaded)["theme"], "light") << std::oct << mask;
        EXPECT_EQ((*loaded)["app_scale"], 150) << std::oct << mask;
        for (const auto& made : {config, folder}) {
            EXPECT_EQ(fs::status(made).permissions() & fs::perms::mask, fs::perms::owner_all)
                << std::oct << mask << " " << made;
        }
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write)
            << std::oct << mask;
        EXPECT_EQ(names_in(folder), std::set<std::string>{"settings.json"});
    }
}

TEST(ResetSettings, WritesDefaultsWhateverTheFileHeld) {
    TempFolder dir;
    auto path = dir / "settings.json";
    write_text(path, "{ not json");
    auto reset = reset_settings_to_defaults(path);
    ASSERT_TRUE(reset.ok()) << reset.error();
    EXPECT_EQ(*reset, default_settings());
    EXPECT_EQ(read_text(path), kGoldenDefaults);

    write_text(path, R"({"unknown": 1, "theme": "light"})");
    ASSERT_TRUE(reset_settings_to_defaults(path).ok());
    EXPECT_EQ(*load_settings(path), default_settings());

    auto fresh = dir.path() / "new" / "settings.json";
    ASSERT_TRUE(reset_settings_to_defaults(fresh).ok());
    EXPECT_EQ(read_text(fresh), kGoldenDefaults);
}

TEST(UpdateSettings, ChangeSeesLoadedDocumentAndItsErrorWritesNothing) {
    TempFolder dir;
    auto path = dir / "settings.json";
    write_text(path, R"({"toolbar_items": null})");

    auto refused = update_settings(path, [](json& doc) -> Status {
        if (!doc["toolbar_items"].is_object()) return make_error("Invalid toolbar items");
        return ok_status();
    });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Invalid toolbar items");
    EXPECT_EQ(read_text(path), R"({"toolbar_items": null})");

    auto written = update_settings(path, [&path](json& doc) {
        doc["screenshot_folder"] = "/pictures";
        // A change may read the file again without deadlocking.
        EXPECT_TRUE(load_settings(path).ok());
        return ok_status();
    });
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ((*written)["screenshot_folder"], "/pictures");
    EXPECT_EQ(*load_settings(path), *written);
}

class FallbackFolder : public ::testing::Test {
protected:
    void TearDown() override { set_private_fallback_dir(std::nullopt); }
    TempFolder tmp;
    fs::path folder = tmp.path() / std::string(kFallbackDirName);
    fs::path path = folder / "settings.json";
};

TEST_F(FallbackFolder, IsCreatedPrivateAndTightened) {
    set_private_fallback_dir(folder);
    mode_t old = ::umask(0);
    auto st = write_settings(path, default_settings());
    ::umask(old);
    ASSERT_TRUE(st.ok()) << st.error();
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

    fs::permissions(folder, fs::perms::all);
    ASSERT_TRUE(save_settings(path, json{{"theme", "light"}}).ok());
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ((*load_settings(path))["theme"], "light");
}

TEST_F(FallbackFolder, SymlinkIsRefusedForWritingAndIgnoredForReading) {
    auto elsewhere = tmp.path() / "elsewhere";
    fs::create_directory(elsewhere);
    write_text(elsewhere / "settings.json", R"({"theme": "planted"})");
    fs::create_directory_symlink(elsewhere, folder);
    set_private_fallback_dir(folder);

    auto st = write_settings(path, default_settings());
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error(), "Refusing the settings folder " + folder.string() +
                              ": it is a symbolic link");
    EXPECT_EQ(read_text(elsewhere / "settings.json"), R"({"theme": "planted"})");
    EXPECT_EQ(*load_settings(path), default_settings());
    EXPECT_FALSE(ensure_private_dir(folder).ok());

    // The same folder is an ordinary one when it is not the fallback.
    set_private_fallback_dir(std::nullopt);
    EXPECT_EQ((*load_settings(path))["theme"], "planted");
}

TEST_F(FallbackFolder, ForeignOwnerIsRefused) {
    fs::path foreign;
    if (::geteuid() == 0) {
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        write_text(path, R"({"theme": "planted"})");
        foreign = folder;
    } else {
        foreign = "/";  // root's
    }
    set_private_fallback_dir(foreign);
    auto st = write_settings(foreign / "settings.json", default_settings());
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error(), "Refusing the settings folder " + foreign.string() +
                              ": it belongs to another user");
    EXPECT_EQ(*load_settings(foreign / "settings.json"), default_settings());
    if (::geteuid() == 0) {
        EXPECT_EQ(read_text(path), R"({"theme": "planted"})");
    }
}

}  // namespace
}  // namespace orvanta::settings
