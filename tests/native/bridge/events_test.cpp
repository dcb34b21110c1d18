// Events sent to a real page in a real web view before that page can take
// them: they wait until the page says it listens, arrive in the order they
// were sent, each once, and a sender that awaits the page hears back after
// the page had the event. The same holds for the document that a page whose
// web process ended is loaded again into.
#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "shell/shell.hpp"

namespace orvanta {
namespace {

using nlohmann::json;

// Records every delivery; reports once the last early event is in, and
// again when the one sent after its report arrives. A page says it listens
// once its receiver stands, as the program's pages do.
constexpr const char* kReceiver = R"JS(
const got = [];
const handler = window.webkit.messageHandlers.orvanta;
const post = (cmd, args) => handler.postMessage(JSON.stringify({ cmd, args }));
const report = (round) => post('report', { round, got });
function receive() {
  window.__orvantaShell = {
    deliver(name, payload) {
      got.push([name, payload]);
      if (name === 'third') report(1);
      if (name === 'later') report(2);
      return null;
    },
  };
  post('shell:page_listens', {});
}
)JS";

struct PageKind {
    const char* name;
    const char* start;  // how the page comes to receive
};

// An inline script runs before the engine reports the load finished; a
// module that starts late, as a page's own bundle may, runs after it.
const PageKind kPages[] = {
    {"InlineScript", "<script>/*receiver*/ receive();</script>"},
    {"LateModule", "<script type=\"module\">/*receiver*/ setTimeout(receive, 400);</script>"},
};

std::string page_html(const PageKind& kind) {
    std::string start = kind.start;
    start.replace(start.find("/*receiver*/"), 12, kReceiver);
    return "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>events</title></head><body>" + start +
           "</body></html>";
}

struct PageRun {
    std::vector<json> reports;
    std::vector<std::string> awaited;  // what the awaiting sender heard, when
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

// The web processes this test started, found by their parent.
std::vector<pid_t> web_processes() {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        auto close = line.rfind(')');
        if (close == std::string::npos || line.find("(WebKitWebProces") == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == getpid()) found.push_back(std::stoi(name));
    }
    return found;
}

struct Runs {
    std::map<std::string, PageRun> pages;
    std::string failure;
    bool done() const {
        for (const auto& [label, run] : pages)
            if (run.reports.size() < 2 || run.awaited.empty()) return false;
        return true;
    }
};

// A window whose page does not listen holds this many events at most;
// the oldest go first, and a sender awaiting a dropped one hears so.
constexpr const char* kBounded = "Bounded";
constexpr int kBound = 256;
constexpr int kOverBound = 45;

// Each kind of page in a window of its own, all sent the same events; and
// one more sent more events than it holds.
Runs run_pages() {
    Runs runs;
    std::map<std::string, std::string> pages;
    for (const PageKind& kind : kPages) {
        pages[std::string("/") + kind.name + ".html"] = page_html(kind);
        runs.pages[kind.name] = {};
    }
    pages[std::string("/") + kBounded + ".html"] = page_html(kPages[0]);
    runs.pages[kBounded] = {};
    shell::ShellConfig config;
    config.app_name = "Orvanta";
    config.assets = [&pages](std::string_view path) -> std::optional<shell::ServedAsset> {
        auto it = pages.find(std::string(path));
        if (it == pages.end()) return std::nullopt;
        return shell::ServedAsset{it->second, "text/html", std::nullopt};
    };
    config.commands = [&runs](const std::string& label, const std::string& command, const std::string& args,
                              std::unique_ptr<shell::Reply> reply) {
        if (command != "report") return reply->reject("unknown command");
        PageRun& run = runs.pages[label];
        run.reports.push_back(json::parse(args));
        reply->resolve_json("null");
        bool all_first = true;
        for (const auto& [other, r] : runs.pages) all_first = all_first && r.reports.size() == 1;
        if (all_first) {
            // The pages' processes end; what is sent meanwhile waits for the
            // documents that are loaded in their place.
            for (pid_t pid : web_processes()) kill(pid, SIGKILL);
            for (const auto& [other, _] : runs.pages) (void)shell::emit_to(other, "later", "\"after\"");
        }
        if (runs.done()) shell::request_exit(0);
    };
    config.setup = [&runs] {
        for (const PageKind& kind : kPages) {
            shell::WindowSpec spec;
            spec.label = kind.name;
            spec.page = std::string(kind.name) + ".html";
            spec.title = kind.name;
            spec.visible = true;
            if (Status s = shell::build_window(spec); !s.ok()) return s;
        }
        shell::WindowSpec bounded;
        bounded.label = bounded.page = bounded.title = kBounded;
        bounded.page += ".html";
        bounded.visible = true;
        if (Status s = shell::build_window(bounded); !s.ok()) return s;
        // The views have only just been made: their pages are not there yet.
        PageRun& over = runs.pages[kBounded];
        if (Status s = shell::emit_to_awaiting(kBounded, "e0", "null",
                                               [&runs, &over](Status answered) {
                                                   over.awaited.push_back(answered.ok() ? "ok" : answered.error());
                                                   if (runs.done()) shell::request_exit(0);
                                               });
            !s.ok())
            return s;
        for (int n = 1; n < kBound + kOverBound - 1; ++n) {
            if (Status s = shell::emit_to(kBounded, "e" + std::to_string(n), std::to_string(n)); !s.ok()) return s;
        }
        if (Status s = shell::emit_to(kBounded, "third", "null"); !s.ok()) return s;
        for (auto& [label, run] : runs.pages) {
            if (label == kBounded) continue;
            for (auto [name, payload] : {std::pair{"first", "1"}, std::pair{"second", "{\"n\":2}"}}) {
                if (Status s = shell::emit_to(label, name, payload); !s.ok()) return s;
            }
            if (Status s = shell::emit_to_awaiting(label, "awaited", "null",
                                                   [&runs, &run](Status answered) {
                                                       run.awaited.push_back(answered.ok() ? "ok" : answered.error());
                                                       if (runs.done()) shell::request_exit(0);
                                                   });
                !s.ok())
                return s;
            if (Status s = shell::emit_to(label, "third", "null"); !s.ok()) return s;
        }
        g_timeout_add_seconds(40, give_up, nullptr);
        return ok_status();
    };
    config.fatal = stop;
    auto code = shell::run(std::move(config));
    if (!code) runs.failure = code.error();
    else if (*code != 0) runs.failure = "the pages did not report in time";
    return runs;
}

TEST(EventsToAPage, WaitUntilThePageListensAndArriveInOrderOnce) {
    const Runs runs = run_pages();
    EXPECT_EQ(runs.failure, "");
    for (const PageKind& kind : kPages) {
        SCOPED_TRACE(kind.name);
        const PageRun& run = runs.pages.at(kind.name);
        ASSERT_GE(run.reports.size(), 1u);
        EXPECT_EQ(run.reports[0]["got"],
                  json::array({{"first", "1"}, {"second", "{\"n\":2}"}, {"awaited", "null"}, {"third", "null"}}));
        // The document loaded after the end of the first one's process.
        ASSERT_EQ(run.reports.size(), 2u);
        EXPECT_EQ(run.reports[1]["got"], json::array({{"later", "\"after\""}}));
        EXPECT_EQ(run.awaited, std::vector<std::string>{"ok"});
    }
    SCOPED_TRACE(kBounded);
    const PageRun& over = runs.pages.at(kBounded);
    ASSERT_GE(over.reports.size(), 1u);
    json kept = json::array();
    for (int n = kOverBound; n < kBound + kOverBound - 1; ++n) kept.push_back({"e" + std::to_string(n), std::to_string(n)});
    kept.push_back({"third", "null"});
    EXPECT_EQ(over.reports[0]["got"], kept);
    EXPECT_EQ(over.awaited, std::vector<std::string>{"event \"e0\" dropped: the page did not load"});
}

}  // namespace
}  // namespace orvanta
