// Start at login, the system language, links and the font list, through the
// dispatcher with recording fakes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/dispatcher.hpp"
#include "commands/fakes.hpp"
#include "settings/settings.hpp"
#include "settings/temp_folder.hpp"

namespace orvanta::commands {
namespace {

using nlohmann::json;
using settings::testing::read_text;
using settings::testing::TempFolder;
using settings::testing::write_text;

class DesktopCommandTest : public ::testing::Test {
protected:
    DesktopCommandTest() { app.state.settings_path = folder / "settings.json"; }

    std::shared_ptr<fakes::ReplyLog> call(std::string_view name, std::string_view args = "{}") {
        auto [reply, log] = fakes::make_reply();
        dispatch_call(app.ctx, name, args, std::move(reply));
        return log;
    }

    json stored() const { return settings::load_settings(app.state.settings_path).value(); }

    TempFolder folder;
    fakes::FakeApp app;
};

TEST_F(DesktopCommandTest, LaunchOnLoginChangesTheEntryThenStoresTheWish) {
    EXPECT_TRUE(call("set_launch_on_login", R"({"value": true})")->resolved_with("null"));
    EXPECT_EQ(stored()["launch_on_login"], true);
    EXPECT_TRUE(call("set_launch_on_login", R"({"value": true})")->resolved_with("null"));
    EXPECT_TRUE(call("set_launch_on_login", R"({"value": false})")->resolved_with("null"));
    EXPECT_EQ(stored()["launch_on_login"], false);
    EXPECT_EQ(app.autostart.calls, (std::vector<std::string>{"enable", "enable", "disable"}));
    EXPECT_TRUE(app.events.sent.empty()) << "no settings broadcast follows";
}

TEST_F(DesktopCommandTest, LaunchOnLoginFailureOfTheEntryRejectsAndStoresNothing) {
    app.autostart.failure = "Permission denied";
    const auto log = call("set_launch_on_login", R"({"value": true})");
    ASSERT_TRUE(log->rejected());
    EXPECT_EQ(log->text(), "Permission denied");
    EXPECT_FALSE(std::filesystem::exists(app.state.settings_path));
}

TEST_F(DesktopCommandTest, LaunchOnLoginSaveErrorRejectsAfterTheEntryChanged) {
    write_text(app.state.settings_path, "{oops");
    EXPECT_TRUE(call("set_launch_on_login", R"({"value": true})")->rejected());
    EXPECT_EQ(app.autostart.calls, (std::vector<std::string>{"enable"}));
    EXPECT_EQ(read_text(app.state.settings_path), "{oops");
}

TEST_F(DesktopCommandTest, LaunchOnLoginWithAStringIsRejectedBeforeAnythingHappens) {
    EXPECT_TRUE(call("set_launch_on_login", R"({"value": "true"})")->rejected());
    EXPECT_TRUE(app.autostart.calls.empty());
    EXPECT_FALSE(std::filesystem::exists(app.state.settings_path));
}

TEST_F(DesktopCommandTest, SystemLanguageIsTheLocaleAsFoundOrEnglish) {
    const struct {
        std::map<std::string, std::string> vars;
        const char* answer;
    } cases[] = {
        {{}, R"("en")"},
        {{{"LANG", "pt_BR.UTF-8"}}, R"("pt-BR")"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "ja_JP"}}, R"("ja-JP")"},
        {{{"LANG", ""}}, R"("en")"},
    };
    for (const auto& c : cases) {
        app.env.vars = c.vars;
        EXPECT_TRUE(call("get_system_language")->resolved_with(c.answer)) << c.answer;
    }
}

// Which links may leave is the opener's rule (tests/native/system); the
// command hands the text over as the page sent it.
TEST_F(DesktopCommandTest, ALinkReachesTheOpenerUnchanged) {
    const auto log = call("open_external_url", R"({"url": "HTTPS://orvanta.invalid/a?b=c#d"})");
    EXPECT_TRUE(log->resolved_with("null"));
    EXPECT_EQ(app.opener.opened, (std::vector<std::string>{"HTTPS://orvanta.invalid/a?b=c#d"}));
}

TEST_F(DesktopCommandTest, OpenerFailureRejectsWithItsText) {
    app.opener.failure = "no handler for mailto";
    const auto log = call("open_external_url", R"({"url": "mailto:a@b.c"})");
    ASSERT_TRUE(log->rejected());
    EXPECT_EQ(log->text(), "no handler for mailto");
}

TEST_F(DesktopCommandTest, FontsAreLookedUpOnceAndThenAnsweredFromTheCache) {
    EXPECT_TRUE(call("get_system_fonts")->resolved_with(R"(["DejaVu Sans","Inter"])"));
    app.fonts.families = {"Changed"};
    EXPECT_TRUE(call("get_system_fonts")->resolved_with(R"(["DejaVu Sans","Inter"])"));
    EXPECT_EQ(app.fonts.lookups, 1);
    EXPECT_EQ(app.state.system_fonts_cache.get(), (std::vector<std::string>{"DejaVu Sans", "Inter"}));
}

TEST_F(DesktopCommandTest, FontsAlreadyCachedNeverAskTheLookup) {
    app.state.system_fonts_cache.set(std::vector<std::string>{"Arial"});
    EXPECT_TRUE(call("get_system_fonts")->resolved_with(R"(["Arial"])"));
    EXPECT_EQ(app.fonts.lookups, 0);
}

}  // namespace
}  // namespace orvanta::commands
