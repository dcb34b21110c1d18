// Event names, sends to the overlay, and the settings broadcast's order and
// failure rules.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "command_names.hpp"
#include "commands/events.hpp"
#include "commands/fakes.hpp"

namespace orvanta::commands {
namespace {

using nlohmann::json;

TEST(EventNames, FollowTheShellsCharacterRule) {
    const std::pair<std::string_view, bool> cases[] = {
        {"refresh_settings", true}, {"a-b/c:d_9", true}, {"Z", true},          {"", false},
        {"a b", false},             {"a.b", false},      {"caf\xc3\xa9", false}, {"a\n", false},
        {"</script>", false},       {"x'y", false},
    };
    for (const auto& [name, valid] : cases) EXPECT_EQ(is_valid_event_name(name), valid) << name;
}

TEST(EventNames, TheProgramsOwnEventsAreValidAndKnown) {
    for (std::string_view name : names::events) {
        EXPECT_TRUE(is_valid_event_name(name)) << name;
        EXPECT_TRUE(is_known_event(name)) << name;
    }
    EXPECT_FALSE(is_known_event("refresh"));
    EXPECT_FALSE(is_known_event("get_settings"));
}

TEST(EmitToMainWindow, SendsANullPayloadToTheOverlay) {
    fakes::FakeEmit events;
    ASSERT_TRUE(emit_to_main_window(events, names::event::hide_for_screenshot).ok());
    ASSERT_EQ(events.sent.size(), 1u);
    EXPECT_EQ(events.sent[0].event, "hide_for_screenshot");
    EXPECT_EQ(events.sent[0].label, "main");
    EXPECT_TRUE(events.sent[0].payload.is_null());
}

TEST(EmitToMainWindow, RefusesAnInvalidNameAndPassesOnTheShellsError) {
    fakes::FakeEmit events;
    const auto refused = emit_to_main_window(events, "reset screen");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "invalid event name \"reset screen\"");
    EXPECT_TRUE(events.sent.empty());

    events.failing_labels["main"] = "web view is gone";
    const auto failed = emit_to_main_window(events, names::event::reset_screen);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "web view is gone");
}

struct BroadcastCase {
    const char* what;
    bool payload_fails;
    bool main_fails;
    bool settings_fails;
    bool tray_fails;
    std::vector<std::string> labels;  // where refresh_settings went, in order
    int refreshes;
    std::optional<std::string> error;
    std::string log;
};

TEST(BroadcastSettings, OrderAndFailureRules) {
    const BroadcastCase cases[] = {
        {"all well", false, false, false, false, {"main", "settings"}, 1, std::nullopt, ""},
        {"payload cannot be built", true, false, false, false, {}, 0, "bad file at line 1 column 2", ""},
        {"overlay send fails", false, true, false, false, {"main"}, 0, "main send failed", ""},
        {"settings send fails", false, false, true, false, {"main", "settings"}, 1, std::nullopt, ""},
        {"tray fails", false, false, false, true, {"main", "settings"}, 1, std::nullopt,
         "[Orvanta] refresh_tray_menu failed: label not set\n"},
    };
    const json payload = {{"theme", "dark"}, {"systemLocale", "pt-BR"}};
    for (const auto& c : cases) {
        fakes::FakeEmit events;
        fakes::FakeTray tray;
        if (c.main_fails) events.failing_labels["main"] = "main send failed";
        if (c.settings_fails) events.failing_labels["settings"] = "settings send failed";
        if (c.tray_fails) tray.failure = "label not set";
        std::ostringstream log;

        const auto result = broadcast_settings(
            events, tray,
            [&]() -> Result<json> {
                if (c.payload_fails) return make_error("bad file at line 1 column 2");
                return payload;
            },
            log);

        EXPECT_EQ(result.ok(), !c.error) << c.what;
        if (c.error) {
            EXPECT_EQ(result.error(), *c.error) << c.what;
        }
        std::vector<std::string> labels;
        for (const auto& sent : events.sent) {
            labels.push_back(sent.label);
            EXPECT_EQ(sent.event, "refresh_settings") << c.what;
            EXPECT_EQ(sent.payload, payload) << c.what;
        }
        EXPECT_EQ(labels, c.labels) << c.what;
        EXPECT_EQ(tray.refreshes, c.refreshes) << c.what;
        EXPECT_EQ(log.str(), c.log) << c.what;
    }
}

// The broadcast of the running program reads the settings file each time.
class BroadcastFromFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("orvanta-broadcast-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        app.state.settings_path = dir / "settings.json";
        app.env.vars["LANG"] = "pt_BR.UTF-8";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write_file(const std::string& text) { std::ofstream(app.state.settings_path) << text; }

    std::filesystem::path dir;
    fakes::FakeApp app;
};

TEST_F(BroadcastFromFile, SendsTheFreshPayloadToBothWindows) {
    write_file(R"({"theme": "light"})");
    ASSERT_TRUE(broadcast_settings(app.ctx).ok());
    ASSERT_EQ(app.events.sent.size(), 2u);
    const json& sent = app.events.sent[0].payload;
    EXPECT_EQ(sent.at("theme"), "light");
    EXPECT_EQ(sent.at("systemLocale"), "pt-BR");
    EXPECT_EQ(app.events.sent[1].payload, sent);
    EXPECT_EQ(app.tray.refreshes, 1);
}

TEST_F(BroadcastFromFile, ADamagedFileFailsWithTheParserTextAndSendsNothing) {
    write_file(R"({"theme": )");
    const auto result = broadcast_settings(app.ctx);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find(" at line "), std::string::npos) << result.error();
    EXPECT_TRUE(app.events.sent.empty());
    EXPECT_EQ(app.tray.refreshes, 0);
}

}  // namespace
}  // namespace orvanta::commands
