// The dispatcher: table lookup, decoding order, outcome-to-reply mapping,
// the exact reply bytes, and one answer for every call on every path.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/dispatcher.hpp"
#include "commands/fakes.hpp"

namespace orvanta::commands {
namespace {

using nlohmann::json;

class DispatchTest : public ::testing::Test {
protected:
    std::shared_ptr<fakes::ReplyLog> call(std::string_view name, std::string_view args = "{}") {
        auto [reply, log] = fakes::make_reply();
        handled = invoke_from(table, app.ctx, name, args, std::move(reply));
        return log;
    }

    fakes::FakeApp app;
    std::vector<std::string> seen;  // what the handlers were given
    std::vector<ReplyChannel> parked;
    bool handled = false;

    CommandTable table = {
        command("scale", [this](CommandContext&, std::int64_t v) -> Result<json> {
            seen.push_back("scale:" + std::to_string(v));
            return json(nullptr);
        }, whole("value")),
        command("shortcut", [this](CommandContext&, std::string key, std::optional<std::string> value)
                    -> Result<json> {
            seen.push_back("shortcut:" + key + "=" + value.value_or("<none>"));
            return json{{"success", true}};
        }, text("key"), optional_text("value")),
        command("metric", [this](CommandContext&, json metric) -> Result<json> {
            seen.push_back("metric:" + metric.dump());
            return json(nullptr);
        }, value("metric")),
        command("toggle", [this](CommandContext&, bool v) -> Result<json> {
            seen.push_back(v ? "toggle:true" : "toggle:false");
            return json(nullptr);
        }, flag("value")),
        command("bare", [this](CommandContext&) -> Result<json> {
            seen.push_back("bare");
            return json("1.1.101");
        }),
        command("out_flag", [](CommandContext&) -> Result<json> { return json(false); }),
        command("out_object", [](CommandContext&) -> Result<json> {
            json o;
            o["success"] = true;
            o["maxStrokeWidth"] = 120;
            o["nested"] = {{"z", 1}, {"a", json::array({1.5, "x"})}};
            return o;
        }),
        command("out_text", [](CommandContext&) -> Result<json> { return json("a \"b\"\n\\ </script> \u2028"); }),
        command("out_broken_utf8", [](CommandContext&) -> Result<json> { return json("ok\xff"); }),
        command("out_error", [](CommandContext&) -> Result<json> { return make_error("No space left on device"); }),
        command("out_error_lines", [](CommandContext&) -> Result<json> {
            return make_error("first line\nsecond\r\nthird \xfe");
        }),
        command("later", [this](CommandContext&, ReplyChannel reply) { parked.push_back(std::move(reply)); }),
        command("forgets", [](CommandContext&, ReplyChannel) {}),
        command("answers_twice", [](CommandContext&, ReplyChannel reply) {
            reply.resolve(json(1));
            reply.resolve(json(2));
            reply.reject("late");
        }),
        task("work", [this](CommandContext&, std::string what) -> Result<json> {
            seen.push_back("work:" + what);
            return json{{"filepath", "/tmp/x.png"}, {"success", true}};
        }, text("what")),
        task("work_later", [this](CommandContext&, ReplyChannel reply) {
            seen.push_back("work_later");
            parked.push_back(std::move(reply));
        }),
    };
};

TEST_F(DispatchTest, OutcomesBecomeCompactRepliesWithKeysInByteOrder) {
    const struct {
        const char* command;
        bool resolved;
        std::string text;
    } cases[] = {
        {"scale", true, "null"},
        {"bare", true, R"("1.1.101")"},
        {"out_flag", true, "false"},
        {"out_object", true, R"({"maxStrokeWidth":120,"nested":{"a":[1.5,"x"],"z":1},"success":true})"},
        {"out_text", true, "\"a \\\"b\\\"\\n\\\\ </script> \u2028\""},
        {"out_broken_utf8", true, "\"ok\xef\xbf\xbd\""},
        {"out_error", false, "No space left on device"},
        {"out_error_lines", false, "first line second  third \xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        const auto log = call(c.command, R"({"value": 3})");
        EXPECT_TRUE(handled) << c.command;
        ASSERT_EQ(log->count(), 1u) << c.command;
        EXPECT_EQ(log->answers[0].resolved, c.resolved) << c.command;
        EXPECT_EQ(log->text(), c.text) << c.command;
    }
}

TEST_F(DispatchTest, DecodedArgumentsReachTheHandler) {
    EXPECT_TRUE(call("scale", R"({"value": -5})")->resolved_with("null"));
    EXPECT_TRUE(call("shortcut", R"({"key": "key_binding_clear_desk"})")->resolved_with(R"({"success":true})"));
    EXPECT_TRUE(call("shortcut", R"({"key": "k", "value": null})")->resolved_with(R"({"success":true})"));
    EXPECT_TRUE(call("shortcut", R"({"value": "Control+B", "key": "k"})")->resolved_with(R"({"success":true})"));
    EXPECT_TRUE(call("metric", R"({"metric": null})")->resolved_with("null"));
    EXPECT_TRUE(call("metric", R"({"metric": {"b": 1e2, "a": "x"}})")->resolved_with("null"));
    EXPECT_TRUE(call("toggle", R"({"value": true, "extra": 1})")->resolved_with("null"));
    EXPECT_EQ(seen, (std::vector<std::string>{"scale:-5", "shortcut:key_binding_clear_desk=<none>",
                                              "shortcut:k=<none>", "shortcut:k=Control+B", "metric:null",
                                              R"(metric:{"a":"x","b":100.0})", "toggle:true"}));
}

TEST_F(DispatchTest, FirstUndecodableArgumentRejectsAndTheHandlerNeverRuns) {
    const struct {
        const char* command;
        const char* args;
        std::string rejection;
    } cases[] = {
        {"scale", R"({"value": 100.0})",
         R"(invalid argument "value" of command "scale": expected a whole number, got a floating-point number)"},
        {"scale", R"({"value": "100"})",
         R"(invalid argument "value" of command "scale": expected a whole number, got a string)"},
        {"toggle", R"({"value": "true"})",
         R"(invalid argument "value" of command "toggle": expected true or false, got a string)"},
        // Both are wrong; the table's first argument is the one reported.
        {"shortcut", R"({"value": 5})",
         R"(invalid argument "key" of command "shortcut": the required member is missing)"},
        {"shortcut", R"({"key": "k", "value": 5})",
         R"(invalid argument "value" of command "shortcut": expected a string or null, got an integer)"},
        {"metric", R"({})", R"(invalid argument "metric" of command "metric": the required member is missing)"},
        {"metric", R"(null)", R"(invalid argument "metric" of command "metric": the required member is missing)"},
    };
    for (const auto& c : cases) {
        const auto log = call(c.command, c.args);
        ASSERT_TRUE(log->rejected()) << c.command << " " << c.args;
        EXPECT_EQ(log->text(), c.rejection);
    }
    EXPECT_TRUE(seen.empty());
}

TEST_F(DispatchTest, MalformedArgumentTextRejectsOnlyCommandsThatTakeArguments) {
    const auto with_args = call("scale", R"({"value": )");
    ASSERT_TRUE(with_args->rejected());
    EXPECT_EQ(with_args->text().rfind(R"(invalid arguments of command "scale": )", 0), 0u) << with_args->text();

    for (const char* args : {R"({"x": 1})", "not json", "", "[]"}) {
        EXPECT_TRUE(call("bare", args)->resolved_with(R"("1.1.101")")) << args;
    }
    EXPECT_EQ(seen, (std::vector<std::string>(4, "bare")));
}

TEST_F(DispatchTest, UnknownNamesAreNotHandledAndTheReplyStaysWithTheCaller) {
    const std::string_view names[] = {"Scale", "SCALE", "scale ", " scale", "scal", "", {"scale\0", 6}};
    for (std::string_view name : names) {
        auto [reply, log] = fakes::make_reply();
        EXPECT_FALSE(invoke_from(table, app.ctx, name, R"({"value": 1})", std::move(reply)));
        EXPECT_NE(reply, nullptr);
        EXPECT_EQ(log->count(), 0u);
    }
    EXPECT_TRUE(seen.empty());
}

TEST_F(DispatchTest, ReplyTakingHandlersAnswerExactlyOnce) {
    const auto later = call("later");
    EXPECT_EQ(later->count(), 0u);
    ASSERT_EQ(parked.size(), 1u);
    parked[0].resolve("/home/u/Pictures");
    parked[0].resolve("again");
    EXPECT_TRUE(later->resolved_with(R"("/home/u/Pictures")"));

    const auto twice = call("answers_twice");
    EXPECT_TRUE(twice->resolved_with("1"));

    const auto forgotten = call("forgets");
    ASSERT_TRUE(forgotten->rejected());
    EXPECT_EQ(forgotten->text(), "forgets ended without an answer");
    EXPECT_TRUE(forgotten->destroyed);
}

TEST_F(DispatchTest, TasksDecodeFirstThenRunOnTheExecutorAndAnswerThere) {
    const auto bad = call("work", R"({"what": 1})");
    EXPECT_TRUE(bad->rejected());
    EXPECT_TRUE(app.executor.queued.empty());

    const auto good = call("work", R"({"what": "shot"})");
    EXPECT_TRUE(handled);
    EXPECT_EQ(good->count(), 0u);
    EXPECT_TRUE(seen.empty());
    app.executor.run_all();
    EXPECT_EQ(seen, std::vector<std::string>{"work:shot"});
    EXPECT_TRUE(good->resolved_with(R"({"filepath":"/tmp/x.png","success":true})"));

    const auto later = call("work_later");
    app.executor.run_all();
    EXPECT_EQ(later->count(), 0u);
    parked.at(0).reject("capture failed");
    EXPECT_TRUE(later->rejected());
    EXPECT_EQ(later->text(), "capture failed");
}

TEST_F(DispatchTest, ATaskThatNeverRunsStillRejects) {
    const auto log = call("work", R"({"what": "shot"})");
    app.executor.queued.clear();
    ASSERT_TRUE(log->rejected());
    EXPECT_EQ(log->text(), "work ended without an answer");
}

TEST(ReplyChannelTest, MovingOntoAnOpenChannelRejectsTheOldCall) {
    auto [first_reply, first] = fakes::make_reply();
    auto [second_reply, second] = fakes::make_reply();
    ReplyChannel a(std::move(first_reply), "a");
    ReplyChannel b(std::move(second_reply), "b");
    a = std::move(b);
    EXPECT_TRUE(first->rejected());
    EXPECT_EQ(second->count(), 0u);
    a.resolve(json(true));
    EXPECT_TRUE(second->resolved_with("true"));
}

// ---- the program's own table ------------------------------------------------

std::shared_ptr<fakes::ReplyLog> call_real(fakes::FakeApp& app, std::string_view name, std::string_view args) {
    auto [reply, log] = fakes::make_reply();
    EXPECT_TRUE(invoke_dispatcher(app.ctx, name, args, std::move(reply))) << name;
    // Whatever a handler left pending (a task, a timer, a chooser) is
    // finished off, so the call has had every chance to answer.
    app.executor.advance(std::chrono::seconds(5));
    app.main_thread.run_all();
    for (auto& open : app.dialogs.opened) open.done(std::nullopt);
    app.dialogs.opened.clear();
    app.main_thread.run_all();
    return log;
}

bool is_argument_error(const fakes::ReplyLog& log) {
    return log.rejected() && log.text().rfind("invalid argument", 0) == 0;
}

TEST(CommandTable, HoldsEveryNameOfTheSharedListOnceInItsOrder) {
    EXPECT_EQ(names::commands.size(), 37u);
    EXPECT_EQ(names::events.size(), 8u);
    const auto& table = command_table();
    ASSERT_EQ(table.size(), names::commands.size());
    for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].name, names::commands[i]);
}

TEST(CommandTable, DeclaresTheArgumentsOfEachCommand) {
    using K = ArgKind;
    const std::map<std::string_view, std::vector<std::pair<std::string_view, K>>> expected = {
        {"startup_metric", {{"metric", K::value}}},
        {"set_settings", {{"newSettings", K::value}}},
        {"set_show_drawing_border", {{"value", K::flag}}},
        {"set_show_whiteboard", {{"value", K::flag}}},
        {"set_whiteboard_style", {{"value", K::text}}},
        {"set_whiteboard_background_color", {{"value", K::text}}},
        {"set_whiteboard_pattern_color", {{"value", K::text}}},
        {"set_whiteboard_pattern_style", {{"value", K::text}}},
        {"set_toolbar_background_color", {{"value", K::optional_text}}},
        {"set_toolbar_orientation", {{"value", K::text}}},
        {"set_magnetic_border", {{"value", K::flag}}},
        {"set_app_scale", {{"value", K::whole}}},
        {"set_theme", {{"value", K::text}}},
        {"set_language", {{"value", K::text}}},
        {"set_max_stroke_width", {{"value", K::whole}}},
        {"can_register_shortcut", {{"value", K::text}}},
        {"set_shortcut", {{"key", K::text}, {"value", K::optional_text}}},
        {"set_toolbar_item", {{"itemKey", K::text}, {"itemConfig", K::value}}},
        {"set_launch_on_login", {{"value", K::flag}}},
        {"open_external_url", {{"url", K::text}}},
    };
    for (const auto& entry : command_table()) {
        const auto it = expected.find(entry.name);
        const std::vector<std::pair<std::string_view, K>> none;
        EXPECT_EQ(entry.arguments, it == expected.end() ? none : it->second) << entry.name;
    }
}

TEST(CommandTable, DecodesTheArgumentFormsOfTheCommands) {
    const struct {
        const char* command;
        const char* args;
        bool argument_error;
    } cases[] = {
        {"set_app_scale", R"({"value": 100.0})", true},
        {"set_app_scale", R"({"value": "100"})", true},
        {"set_app_scale", R"({"value": 9223372036854775808})", true},
        {"set_app_scale", R"({"value": -5})", false},
        {"set_max_stroke_width", R"({"value": 1e2})", true},
        {"set_show_whiteboard", R"({"value": "true"})", true},
        {"set_show_whiteboard", R"({"value": true, "extra": 1})", false},
        {"set_toolbar_background_color", R"({})", false},
        {"set_toolbar_background_color", R"({"value": null})", false},
        {"set_toolbar_background_color", R"({"value": 5})", true},
        {"set_shortcut", R"({"key": "key_binding_clear_desk"})", false},
        {"set_shortcut", R"({"value": "Control+B"})", true},
        {"set_settings", R"({"newSettings": null})", false},
        {"set_settings", R"({})", true},
        {"set_toolbar_item", R"({"itemKey": "tool_pen"})", true},
        {"set_toolbar_item", R"({"itemKey": "tool_pen", "itemConfig": null})", false},
        {"open_external_url", R"({"url": null})", true},
        {"set_launch_on_login", R"({"value": 1})", true},
        {"get_settings", R"({"x": 1})", false},
        {"get_settings", R"(not json)", false},
    };
    for (const auto& c : cases) {
        fakes::FakeApp app;
        const auto log = call_real(app, c.command, c.args);
        ASSERT_EQ(log->count(), 1u) << c.command << " " << c.args;
        EXPECT_EQ(is_argument_error(*log), c.argument_error) << c.command << " " << c.args << ": " << log->text();
    }
}

TEST(CommandTable, EveryCommandAnswersExactlyOnce) {
    for (std::string_view name : names::commands) {
        fakes::FakeApp app;
        EXPECT_EQ(call_real(app, name, "{}")->count(), 1u) << name;
    }
}

TEST(DispatchCall, RejectsAnUnknownNameNamingIt) {
    fakes::FakeApp app;
    for (const char* name : {"GET_SETTINGS", "get_settings ", "shell:window_show"}) {
        auto [reply, log] = fakes::make_reply();
        dispatch_call(app.ctx, name, "{}", std::move(reply));
        ASSERT_TRUE(log->rejected());
        EXPECT_EQ(log->text(), unknown_command_text(name));
        EXPECT_NE(log->text().find(name), std::string::npos);
    }
}

}  // namespace
}  // namespace orvanta::commands
