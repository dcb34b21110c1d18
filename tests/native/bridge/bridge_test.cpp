// Messages posted by a real page in a real web view, through the shell's
// bridge to the program's dispatcher: the dispatcher judges the text the page
// sent, a NUL never shortens a name, and each window may call only the shell
// operations its grants allow.
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "commands/fakes.hpp"
#include "context/application_context.hpp"
#include "lib/command_bridge.hpp"
#include "shell/shell.hpp"

namespace orvanta {
namespace {

using nlohmann::json;

// Each window's page posts every probe as it is, raw text included, and
// reports what came back.
constexpr const char* kProbePage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="UTF-8"><title>probe</title></head><body><script>
const label = location.search.slice(1);
const handler = window.webkit.messageHandlers.orvanta;
const send = (message) => handler.postMessage(message).then(
  (value) => ({ value }),
  (e) => ({ error: String(e && e.message !== undefined ? e.message : e) }));
const probes = {
  scale_float: '{"cmd":"set_app_scale","args":{"value":100.0}}',
  scale_exponent: '{"cmd":"set_app_scale","args":{"value":1e2}}',
  scale_whole: '{"cmd":"set_app_scale","args":{"value":105}}',
  echo: '{"cmd":"echo","args":{ "value": 100.0, "n": 1e2, "dup": 1, "dup": 2 }}',
  name_with_nul: '{"cmd":"get_app_version\\u0000x","args":{}}',
  raw_nul: '{"cmd":"get_app_version","args":{}}\u0000',
  version: '{"cmd":"get_app_version"}',
  not_text: { cmd: 'get_app_version', args: {} },
  show: '{"cmd":"shell:window_show","args":{}}',
  focus: '{"cmd":"shell:window_focus","args":{}}',
  drag: '{"cmd":"shell:start_dragging","args":{}}',
};
(async () => {
  const results = {};
  for (const [name, message] of Object.entries(probes)) results[name] = await send(message);
  await send(JSON.stringify({ cmd: 'report', args: { label, results } }));
})();
</script></body></html>)HTML";

const char* kLabels[] = {"main", "settings", "other"};

struct Run {
    std::map<std::string, json> reports;  // label -> results
    std::string echoed;
    std::string failure;
};

Run run_pages() {
    Run run;
    static fakes::FakeApp app;
    std::string folder = (std::filesystem::temp_directory_path() / "orvanta-bridge-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return {{}, {}, "mkdtemp failed"};
    app.state.settings_path = std::filesystem::path(folder) / "settings.json";

    shell::ShellConfig config;
    config.app_name = "Orvanta";
    config.assets = [](std::string_view path) -> std::optional<shell::ServedAsset> {
        if (path != "/probe.html") return std::nullopt;
        return shell::ServedAsset{kProbePage, "text/html", std::nullopt};
    };
    config.commands = [&run](const std::string&, const std::string& command, const std::string& args,
                             std::unique_ptr<shell::Reply> reply) {
        if (command == "echo") {
            run.echoed = args;
            reply->resolve_json("null");
        } else if (command == "report") {
            auto report = json::parse(args);
            run.reports[report.at("label").get<std::string>()] = report.at("results");
            reply->resolve_json("null");
            if (run.reports.size() == std::size(kLabels)) shell::request_exit(0);
        } else {
            dispatch_page_command_to(app.ctx, command, args, std::move(reply));
        }
    };
    // The grants the program hands its shell.
    auto context = context::make_application_context({}, "");
    if (!context) return {{}, {}, context.error()};
    config.page_grants = page_grant_check(context->page_capability);
    config.setup = [] {
        for (const char* label : kLabels) {
            shell::WindowSpec spec;
            spec.label = label;
            spec.page = std::string("probe.html?") + label;
            spec.title = label;
            spec.visible = true;
            if (Status s = shell::build_window(spec); !s.ok()) return s;
        }
        // Every wait has a limit.
        g_timeout_add_seconds(90, [](gpointer) -> gboolean {
            shell::request_exit(2);
            return G_SOURCE_REMOVE;
        }, nullptr);
        return ok_status();
    };
    config.fatal = [](const std::string& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::abort();
    };
    auto code = shell::run(std::move(config));
    std::filesystem::remove_all(folder);
    if (!code) run.failure = code.error();
    else if (*code != 0) run.failure = "the pages did not report in time";
    return run;
}

const Run& pages() {
    static const Run run = run_pages();
    return run;
}

std::string error_of(const json& results, const char* probe) {
    const auto& r = results.at(probe);
    return r.contains("error") ? r["error"].get<std::string>() : std::string();
}

class Bridge : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pages().failure, ""); }
    const json& from(const char* label) { return pages().reports.at(label); }
};

TEST_F(Bridge, TheDispatcherJudgesTheArgumentsAsThePageWroteThem) {
    const json& main = from("main");
    EXPECT_EQ(pages().echoed, R"({ "value": 100.0, "n": 1e2, "dup": 1, "dup": 2 })");
    EXPECT_EQ(error_of(main, "scale_float"),
              "invalid argument \"value\" of command \"set_app_scale\": expected a whole number, got a "
              "floating-point number");
    EXPECT_EQ(error_of(main, "scale_exponent"), error_of(main, "scale_float"));
    EXPECT_EQ(main["scale_whole"], (json{{"value", "null"}}));
    EXPECT_EQ(main["version"], (json{{"value", "\"1.1.101\""}}));
}

TEST_F(Bridge, ANulInTheNameOrTheMessageIsRefusedNotCutOff) {
    const json& main = from("main");
    EXPECT_EQ(error_of(main, "name_with_nul"), "a command name must not contain NUL");
    EXPECT_EQ(error_of(main, "raw_nul"), "a command message must not contain NUL");
    EXPECT_EQ(error_of(main, "not_text"), "a command message is JSON text");
}

TEST_F(Bridge, EachWindowCallsOnlyTheShellOperationsItIsGranted) {
    const struct {
        const char* label;
        const char* probe;
        bool allowed;
    } cases[] = {
        {"main", "show", true},      {"main", "focus", true},      {"main", "drag", false},
        {"settings", "show", true},  {"settings", "focus", true},  {"settings", "drag", true},
        {"other", "show", false},    {"other", "focus", false},    {"other", "drag", false},
    };
    for (const auto& c : cases) {
        const json& result = from(c.label).at(c.probe);
        if (c.allowed) {
            EXPECT_EQ(result, (json{{"value", "null"}})) << c.label << " " << c.probe;
        } else {
            EXPECT_NE(error_of(from(c.label), c.probe).find(std::string("the page of window \"") + c.label +
                                                             "\" may not call window."),
                      std::string::npos)
                << c.label << " " << c.probe << ": " << result;
        }
    }
}

}  // namespace
}  // namespace orvanta
