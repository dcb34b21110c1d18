#include <gtest/gtest.h>

#include "lib/shortcut.hpp"
#include "lib/shortcut_port.hpp"
#include "tray/tray_fakes.hpp"

namespace orvanta {
namespace {

using testing::FakeWindowHost;
using testing::StateWithSettings;

class FakeService : public GlobalShortcutService {
public:
    std::vector<std::string> calls;
    bool refuse = false;
    Status register_shortcut(std::string_view a) override {
        calls.push_back("register:" + std::string(a));
        if (refuse) return make_error("taken");
        return ok_status();
    }
    Status unregister_shortcut(std::string_view a) override {
        calls.push_back("unregister:" + std::string(a));
        return ok_status();
    }
    Status unregister_all() override {
        calls.push_back("unregister_all");
        return make_error("nothing to release");  // ignored by the caller
    }
    bool is_registered(std::string_view a) override {
        calls.push_back("is_registered:" + std::string(a));
        return true;
    }
};

TEST(RegisterShowHideShortcut, ReleasesEverythingThenGrabsTheStoredBindingAsStored) {
    struct Case {
        const char* name;
        const char* file;  // null = no settings file
        std::vector<std::string> expected;
    };
    const std::vector<std::string> only_release{"unregister_all"};
    const Case cases[] = {
        {"no file: the default", nullptr, {"unregister_all", "register:CmdOrCtrl+Shift+D"}},
        {"stored as is", R"({"key_binding_show_hide_app":"Control+Alt+F5"})",
         {"unregister_all", "register:Control+Alt+F5"}},
        {"unparsable still handed over", R"({"key_binding_show_hide_app":"Nonsense+"})",
         {"unregister_all", "register:Nonsense+"}},
        {"removed binding", R"({"key_binding_show_hide_app":"[NULL]"})", only_release},
        {"empty binding", R"({"key_binding_show_hide_app":""})", only_release},
        {"not a text", R"({"key_binding_show_hide_app":12})", only_release},
        {"unreadable file: the default", "{ broken", {"unregister_all", "register:CmdOrCtrl+Shift+D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateWithSettings fixture;
        if (c.file) fixture.write_settings(c.file);
        FakeService service;
        service.refuse = true;  // a refused grab is no failure of ours
        register_show_hide_shortcut(service, &fixture.state);
        EXPECT_EQ(service.calls, c.expected);
    }
}

TEST(RegisterShowHideShortcut, WithoutStateOnlyReleases) {
    FakeService service;
    register_show_hide_shortcut(service, nullptr);
    EXPECT_EQ(service.calls, (std::vector<std::string>{"unregister_all"}));
}

TEST(OnGlobalShortcut, APressTogglesTheOverlayAndAReleaseDoesNothing) {
    StateWithSettings fixture;
    FakeWindowHost windows;
    on_global_shortcut(windows, &fixture.state, "CmdOrCtrl+Shift+D", KeyState::released);
    EXPECT_TRUE(windows.calls.empty());

    on_global_shortcut(windows, &fixture.state, "CmdOrCtrl+Shift+D", KeyState::pressed);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"hide:main"}));
    EXPECT_FALSE(fixture.state.main_window_visible.get());

    windows.calls.clear();
    windows.failing["show:main"] = "refused";  // dropped, not thrown or logged
    on_global_shortcut(windows, &fixture.state, "anything", KeyState::pressed);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"show:main"}));
    EXPECT_TRUE(windows.errors.empty());
}

TEST(OnGlobalShortcut, PressWhileTheSettingsWindowShowsBringsBackTheOverlay) {
    StateWithSettings fixture;
    FakeWindowHost windows;
    windows.windows.insert(kSettingsLabel);
    windows.visible[kSettingsLabel] = true;
    fixture.state.main_window_visible.set(false);
    on_global_shortcut(windows, &fixture.state, "CmdOrCtrl+Shift+D", KeyState::pressed);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"hide:settings", "show:main", "focus:main"}));
    EXPECT_TRUE(fixture.state.main_window_visible.get());
}

TEST(GlobalShortcutPort, ReadsTheStateAtEachCallAndPassesTrialGrabsThrough) {
    FakeService service;
    AppState* current = nullptr;
    GlobalShortcutPort port(service, [&] { return current; });
    port.register_show_hide_shortcut();
    StateWithSettings fixture;
    current = &fixture.state;
    port.register_show_hide_shortcut();
    EXPECT_TRUE(port.is_registered("Control+K"));
    EXPECT_TRUE(port.register_accelerator("Control+K").ok());
    EXPECT_TRUE(port.unregister_accelerator("Control+K").ok());
    EXPECT_EQ(service.calls, (std::vector<std::string>{"unregister_all", "unregister_all",
                                                       "register:CmdOrCtrl+Shift+D", "is_registered:Control+K",
                                                       "register:Control+K", "unregister:Control+K"}));
}

}  // namespace
}  // namespace orvanta
