#include "lib/windows.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace orvanta {
namespace {

// Records every call; any operation can be told to fail.
class FakeHost : public WindowHost {
public:
    std::set<std::string> windows;
    std::map<std::string, bool> visible;
    std::set<std::string> failing;  // "show:main", "hide:settings", "focus:settings", "visible:settings", "build"
    std::vector<std::string> calls;
    std::vector<std::string> errors;

    bool exists(const std::string& label) override { return windows.count(label) > 0; }
    Status show(const std::string& l) override { return op("show", l, [&] { visible[l] = true; }); }
    Status hide(const std::string& l) override { return op("hide", l, [&] { visible[l] = false; }); }
    Status focus(const std::string& l) override { return op("focus", l, [&] { visible[l] = true; }); }
    Result<bool> is_visible(const std::string& l) override {
        calls.push_back("visible:" + l);
        if (failing.count("visible:" + l)) return make_error("query failed");
        return visible[l];
    }
    Status build_settings_window() override {
        calls.push_back("build");
        if (failing.count("build")) return make_error("cannot build");
        windows.insert(kSettingsLabel);
        visible[kSettingsLabel] = false;
        return ok_status();
    }
    Status emit(const std::string& l, const std::string& event, const std::string& payload) override {
        calls.push_back("emit:" + l + ":" + event + ":" + payload);
        return ok_status();
    }
    void spawn_thread(std::function<void()> task) override {
        calls.push_back("thread");
        task();
    }
    void log_error(const std::string& line) override { errors.push_back(line); }
    // As the main loop: inside a task, window operations run at once, and
    // another thread's request waits until the task is done.
    void on_main(std::function<void()> task) override {
        bool outermost = !in_task_;
        in_task_ = true;
        task();
        if (!outermost) return;
        in_task_ = false;
        while (!waiting_.empty()) {
            auto next = std::move(waiting_.front());
            waiting_.erase(waiting_.begin());
            next();
        }
    }
    // Another thread's request that arrives while the named operation is
    // carried out; runs once.
    std::map<std::string, std::function<void()>> arriving;

private:
    void arrive(const std::string& key) {
        auto it = arriving.find(key);
        if (it == arriving.end()) return;
        auto request = std::move(it->second);
        arriving.erase(it);
        if (in_task_) waiting_.push_back(std::move(request));
        else request();
    }

    bool in_task_ = false;
    std::vector<std::function<void()>> waiting_;

    template <class F>
    Status op(const char* name, const std::string& label, F&& effect) {
        std::string key = std::string(name) + ":" + label;
        calls.push_back(key);
        arrive(key);
        if (failing.count(key)) return make_error(std::string(name) + " refused");
        effect();
        return ok_status();
    }
};

struct ToggleCase {
    const char* name;
    bool settings_exists;
    bool settings_visible;
    bool flag;
    std::set<std::string> failing;
    std::vector<std::string> calls;
    bool ok;
    bool flag_after;
    bool shell_hid_overlay = false;  // the shell took it off the screen by itself
};

class ToggleTest : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(ToggleTest, FollowsSettingsWindowThenFlag) {
    const ToggleCase& c = GetParam();
    FakeHost host;
    host.windows = {kMainLabel};
    if (c.settings_exists) {
        host.windows.insert(kSettingsLabel);
        host.visible[kSettingsLabel] = c.settings_visible;
    }
    host.failing = c.failing;
    host.visible[kMainLabel] = c.flag && !c.shell_hid_overlay;
    AppState state;
    state.main_window_visible.set(c.flag);

    Status status = toggle_main_window(host, &state);
    EXPECT_EQ(status.ok(), c.ok);
    EXPECT_EQ(host.calls, c.calls);
    EXPECT_EQ(state.main_window_visible.get(), c.flag_after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToggleTest,
    ::testing::Values(
        ToggleCase{"visible_flag_hides", false, false, true, {}, {"visible:main", "hide:main"}, true, false},
        ToggleCase{"overlay_the_shell_hid_shows", false, false, true, {}, {"visible:main", "show:main", "focus:main"},
                   true, true, true},
        ToggleCase{"hidden_flag_shows", false, false, false, {}, {"show:main", "focus:main"}, true, true},
        ToggleCase{"settings_visible_wins_over_flag", true, true, true, {},
                   {"visible:settings", "hide:settings", "show:main", "focus:main"}, true, true},
        ToggleCase{"settings_hidden_goes_by_flag", true, false, true, {}, {"visible:settings", "visible:main", "hide:main"}, true, false},
        ToggleCase{"settings_query_failure_counts_as_hidden", true, true, false, {"visible:settings"},
                   {"visible:settings", "show:main", "focus:main"}, true, true},
        ToggleCase{"settings_hide_failure_leaves_overlay", true, true, false, {"hide:settings"},
                   {"visible:settings", "hide:settings"}, false, false},
        ToggleCase{"failed_show_keeps_flag", false, false, false, {"show:main"}, {"show:main"}, false, false},
        ToggleCase{"failed_focus_keeps_flag", false, false, false, {"focus:main"}, {"show:main", "focus:main"}, false,
                   false},
        ToggleCase{"failed_hide_keeps_flag", false, false, true, {"hide:main"}, {"visible:main", "hide:main"}, false, true}),
    [](const auto& info) { return info.param.name; });

TEST(MainWindow, MissingOverlayChangesOnlyTheFlag) {
    FakeHost host;
    AppState state;
    ASSERT_TRUE(hide_main_window(host, &state).ok());
    EXPECT_FALSE(state.main_window_visible.get());
    ASSERT_TRUE(show_main_window(host, &state).ok());
    EXPECT_TRUE(state.main_window_visible.get());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(show_main_window(host, nullptr).ok());
}

TEST(SettingsWindow, FirstOpeningBuildsFocusesAndHidesOverlay) {
    FakeHost host;
    host.windows = {kMainLabel};
    AppState state;
    open_settings_window(host, &state, "shortcuts");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"thread", "build", "focus:settings", "hide:main"}));
    EXPECT_EQ(state.pending_settings_tab.get(), "shortcuts");
    EXPECT_FALSE(state.main_window_visible.get());
    EXPECT_TRUE(host.errors.empty());
}

TEST(SettingsWindow, LaterOpeningShowsFocusesAndNavigates) {
    FakeHost host;
    host.windows = {kMainLabel, kSettingsLabel};
    AppState state;
    show_settings_window(host, &state, "about \"x\"");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"show:settings", "focus:settings",
                                                    "emit:settings:settings_navigate_tab:\"about \\\"x\\\"\"",
                                                    "hide:main"}));
    EXPECT_EQ(state.pending_settings_tab.get(), "about \"x\"");
}

TEST(SettingsWindow, FailuresAreLoggedInOneLine) {
    struct Case {
        std::set<std::string> failing;
        bool exists;
        std::vector<std::string> errors;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {{"build"}, false, {"[Orvanta] open settings window failed: cannot build"}, {"build"}},
        {{"focus:settings"}, true, {"[Orvanta] open settings window failed: focus refused"},
         {"show:settings", "focus:settings"}},
        {{"hide:main"}, false, {"[Orvanta] open settings window failed: hide refused"},
         {"build", "focus:settings", "hide:main"}},
    };
    for (const Case& c : cases) {
        FakeHost host;
        host.windows = {kMainLabel};
        if (c.exists) host.windows.insert(kSettingsLabel);
        host.failing = c.failing;
        AppState state;
        show_settings_window(host, &state, "appearance");
        EXPECT_EQ(host.errors, c.errors);
        // The navigation event is not part of this comparison.
        std::vector<std::string> calls;
        for (auto& call : host.calls)
            if (call.rfind("emit:", 0) != 0) calls.push_back(call);
        EXPECT_EQ(calls, c.calls);
    }
}

// The show/hide key pressed while the settings window opens: whichever
// operation of the opening it falls in, the two sequences do not mix, and
// the toggle that comes second decides: only the overlay is left.
TEST(SettingsWindow, AToggleDuringTheOpeningLeavesOnlyTheOverlay) {
    for (bool exists : {false, true}) {
        for (const char* during : {"focus:settings", "show:settings"}) {
            if (!exists && std::string(during) == "show:settings") continue;
            FakeHost host;
            host.windows = {kMainLabel};
            host.visible[kMainLabel] = true;
            if (exists) host.windows.insert(kSettingsLabel);
            AppState state;
            host.arriving[during] = [&] { (void)toggle_main_window(host, &state); };
            show_settings_window(host, &state, "appearance");
            EXPECT_TRUE(host.visible[kMainLabel]) << during << " exists " << exists;
            EXPECT_FALSE(host.visible[kSettingsLabel]) << during << " exists " << exists;
            EXPECT_TRUE(state.main_window_visible.get()) << during << " exists " << exists;
        }
    }
}

// And the other way round: an opening asked for between a toggle's hide of
// the settings window and its show of the overlay comes after the toggle.
TEST(SettingsWindow, AnOpeningDuringAToggleComesAfterIt) {
    FakeHost host;
    host.windows = {kMainLabel, kSettingsLabel};
    host.visible[kSettingsLabel] = true;
    AppState state;
    state.main_window_visible.set(false);
    host.arriving["hide:settings"] = [&] { show_settings_window(host, &state, "about"); };
    ASSERT_TRUE(toggle_main_window(host, &state).ok());
    EXPECT_TRUE(host.visible[kSettingsLabel]);
    EXPECT_FALSE(host.visible[kMainLabel]);
    EXPECT_FALSE(state.main_window_visible.get());
}

}  // namespace
}  // namespace orvanta
