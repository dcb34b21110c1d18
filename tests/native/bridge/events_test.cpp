// Events sent to a real page in a real web view before that page exists:
// they wait for it, arrive in the order they were sent, each once, and a
// sender that awaits the page hears back after the page had the event.
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "shell/shell.hpp"

namespace orvanta {
namespace {

using nlohmann::json;

// Records every delivery; reports once the last early event is in, and
// again when the one sent after its report arrives.
constexpr const char* kPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="UTF-8"><title>events</title></head><body><script>
const got = [];
const handler = window.webkit.messageHandlers.orvanta;
const report = (round) => handler.postMessage(JSON.stringify({ cmd: 'report', args: { round, got } }));
window.__orvantaShell = {
  deliver(name, payload) {
    got.push([name, payload]);
    if (name === 'third') report(1);
    if (name === 'later') report(2);
    return null;
  },
};
</script></body></html>)HTML";

struct PageRun {
    std::vector<json> reports;
    std::vector<std::string> awaited;  // what the awaiting sender heard, when
    std::string failure;
};

// Every wait has a limit.
gboolean give_up(gpointer) {
    shell::request_exit(2);
    return G_SOURCE_REMOVE;
}

[[noreturn]] void stop(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::abort();
}

// Ends once the page has reported twice and the awaiting sender has heard.
void exit_when_done(const PageRun& run) {
    if (run.reports.size() == 2 && !run.awaited.empty()) shell::request_exit(0);
}

PageRun run_page() {
    PageRun run;
    shell::ShellConfig config;
    config.app_name = "Orvanta";
    config.assets = [](std::string_view path) -> std::optional<shell::ServedAsset> {
        if (path != "/events.html") return std::nullopt;
        return shell::ServedAsset{kPage, "text/html", std::nullopt};
    };
    config.commands = [&run](const std::string&, const std::string& command, const std::string& args,
                             std::unique_ptr<shell::Reply> reply) {
        if (command != "report") return reply->reject("unknown command");
        run.reports.push_back(json::parse(args));
        reply->resolve_json("null");
        if (run.reports.size() == 1) {
            (void)shell::emit_to("main", "later", "\"after\"");
        }
        exit_when_done(run);
    };
    config.setup = [&run] {
        shell::WindowSpec spec;
        spec.label = "main";
        spec.page = "events.html";
        spec.title = "events";
        spec.visible = true;
        if (Status s = shell::build_window(spec); !s.ok()) return s;
        // The view has only just been made: its page is not there yet.
        for (auto [name, payload] : {std::pair{"first", "1"}, std::pair{"second", "{\"n\":2}"}}) {
            if (Status s = shell::emit_to("main", name, payload); !s.ok()) return s;
        }
        if (Status s = shell::emit_to_awaiting("main", "awaited", "null",
                                               [&run](Status answered) {
                                                   run.awaited.push_back(answered.ok() ? "ok" : answered.error());
                                                   exit_when_done(run);
                                               });
            !s.ok())
            return s;
        if (Status s = shell::emit_to("main", "third", "null"); !s.ok()) return s;
        g_timeout_add_seconds(30, give_up, nullptr);
        return ok_status();
    };
    config.fatal = stop;
    auto code = shell::run(std::move(config));
    if (!code) run.failure = code.error();
    else if (*code != 0) run.failure = "the page did not report in time";
    return run;
}

TEST(EventsToAPage, EarlyEventsWaitForThePageAndArriveInOrderOnce) {
    const PageRun run = run_page();
    ASSERT_EQ(run.failure, "");
    ASSERT_EQ(run.reports.size(), 2u);
    const json early = json::array({{"first", "1"}, {"second", "{\"n\":2}"}, {"awaited", "null"}, {"third", "null"}});
    EXPECT_EQ(run.reports[0]["got"], early);
    json all = early;
    all.push_back({"later", "\"after\""});
    EXPECT_EQ(run.reports[1]["got"], all);
    EXPECT_EQ(run.awaited, std::vector<std::string>{"ok"});
}

}  // namespace
}  // namespace orvanta
