// What fails setup once the state exists, and what does not: the overlay,
// its monitor and its showing, and the tray, against a host that records
// every step and can be told to fail one.
#include "lib/setup_steps.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "system/temp_dir.hpp"

namespace orvanta {
namespace {

class FakeSetupHost : public SetupHost {
public:
    std::set<std::string> failing;  // step names
    bool exists = true;
    std::optional<shell::Monitor> current{shell::Monitor{1920, 0, 2560, 1440, 1}};
    std::optional<shell::Monitor> primary{shell::Monitor{0, 0, 1920, 1080, 1}};
    std::vector<std::string> steps;
    std::optional<TrayLabels> tray;

    Status build_overlay() override { return step("build"); }
    bool overlay_exists() override { return exists; }
    void keep_overlay_above() override { (void)step("above"); }
    Result<std::optional<shell::Monitor>> current_monitor() override {
        if (Status s = step("current"); !s.ok()) return make_error(s.error());
        return current;
    }
    Result<std::optional<shell::Monitor>> primary_monitor() override {
        if (Status s = step("primary"); !s.ok()) return make_error(s.error());
        return primary;
    }
    Status move_overlay(int x, int y) override { return step("move " + std::to_string(x) + "," + std::to_string(y)); }
    Status size_overlay(int w, int h) override { return step("size " + std::to_string(w) + "x" + std::to_string(h)); }
    Status show_overlay(AppState&) override { return step("show"); }
    Status create_tray(AppState&, const TrayLabels& labels) override {
        tray = labels;
        return step("tray");
    }
    void register_shortcut(AppState&) override { (void)step("shortcut"); }
    void start_startup_checks(AppState&) override { (void)step("startup"); }

private:
    Status step(const std::string& name) {
        steps.push_back(name);
        const std::string kind = name.substr(0, name.find(' '));
        if (failing.count(kind)) return make_error(kind + " failed");
        return ok_status();
    }
};

const settings::EnvGetter no_locale = [](const char*) -> std::optional<std::string> { return std::nullopt; };

using Steps = std::vector<std::string>;
const Steps kAll = {"build", "above", "current", "primary", "move 1920,0", "size 2560x1440", "show", "tray", "shortcut",
                    "startup"};

class Setup : public ::testing::Test {
protected:
    TempDir dir;
    AppState state;
    FakeSetupHost host;
    void SetUp() override { state.settings_path = dir.path() / "settings.json"; }
    Status run(const settings::EnvGetter& env = no_locale) { return open_overlay_and_tray(state, host, env); }
};

TEST_F(Setup, FailsWhereTheOverlayOrTheTrayCannotBeHadAndStopsThere) {
    const struct {
        const char* failing;
        Steps steps;
    } cases[] = {
        {"build", {"build"}},
        // Both monitors are asked before either answer counts.
        {"current", {"build", "above", "current", "primary"}},
        {"primary", {"build", "above", "current", "primary"}},
        {"move", {"build", "above", "current", "primary", "move 1920,0"}},
        {"size", {"build", "above", "current", "primary", "move 1920,0", "size 2560x1440"}},
        {"show", {"build", "above", "current", "primary", "move 1920,0", "size 2560x1440", "show"}},
        {"tray", {"build", "above", "current", "primary", "move 1920,0", "size 2560x1440", "show", "tray"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        FakeSetupHost fresh;
        fresh.failing = {c.failing};
        Status s = open_overlay_and_tray(state, fresh, no_locale);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error(), std::string(c.failing) + " failed");
        EXPECT_EQ(fresh.steps, c.steps);
    }
}

TEST_F(Setup, PlacesTheOverlayOnTheCurrentMonitorElseThePrimaryElseNowhere) {
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(host.steps, kAll);

    FakeSetupHost no_current;
    no_current.current.reset();
    ASSERT_TRUE(open_overlay_and_tray(state, no_current, no_locale).ok());
    EXPECT_EQ(no_current.steps, (Steps{"build", "above", "current", "primary", "move 0,0", "size 1920x1080", "show",
                                       "tray", "shortcut", "startup"}));

    FakeSetupHost no_monitor;
    no_monitor.current.reset();
    no_monitor.primary.reset();
    ASSERT_TRUE(open_overlay_and_tray(state, no_monitor, no_locale).ok());
    EXPECT_EQ(no_monitor.steps, (Steps{"build", "above", "current", "primary", "show", "tray", "shortcut", "startup"}));

    // The window adjustments are asked for; whether they took does not count.
    FakeSetupHost not_above;
    not_above.failing = {"above"};
    EXPECT_TRUE(open_overlay_and_tray(state, not_above, no_locale).ok());
}

TEST_F(Setup, ASettingsFileThatCannotBeReadLeavesTheTrayToTheSystemLanguage) {
    const auto russian = [](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "LANG") return "ru_RU.UTF-8";
        return std::nullopt;
    };
    const struct {
        const char* what;
        std::optional<std::string> file;  // none: a folder in its place
        settings::EnvGetter env;
        const char* language;
    } cases[] = {
        {"not valid JSON", "{\"language\": ", no_locale, "en"},
        {"not valid JSON, Russian system", "{\"language\": ", russian, "ru"},
        {"a folder in its place", std::nullopt, no_locale, "en"},
        {"no file yet", "", russian, "ru"},
        {"the setting itself", R"({"language": "de"})", russian, "de"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(state.settings_path);
        if (!c.file) std::filesystem::create_directory(state.settings_path);
        else if (!c.file->empty()) dir.write("settings.json", *c.file);
        FakeSetupHost fresh;
        ASSERT_TRUE(open_overlay_and_tray(state, fresh, c.env).ok());
        EXPECT_EQ(fresh.steps, kAll);
        ASSERT_TRUE(fresh.tray);
        EXPECT_EQ(*fresh.tray, tray_labels(c.language));
    }
}

}  // namespace
}  // namespace orvanta
