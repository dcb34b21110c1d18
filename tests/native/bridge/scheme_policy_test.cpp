// The pages' content-security policy as the web engine receives it: a page
// served on the app scheme with the policy this build's store gives its
// pages, in a real web view. Its inline script must not run, and the engine
// must name that policy in the violation, while a script file of our own
// origin runs.
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "context/embedded_assets.hpp"
#include "shell/shell.hpp"

namespace orvanta {
namespace {

using nlohmann::json;

constexpr const char* kPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="UTF-8"><title>policy</title>
<script src="probe.js"></script>
<script>window.inlineRan = true;</script>
</head><body></body></html>)HTML";

// Listens before the inline script comes, and reports a moment after the
// load, by when the engine has told of the violation.
constexpr const char* kProbe = R"JS(
const violations = [];
document.addEventListener('securitypolicyviolation', (e) => {
  violations.push({ directive: e.violatedDirective, policy: e.originalPolicy });
});
window.addEventListener('load', () => setTimeout(() => {
  window.webkit.messageHandlers.orvanta.postMessage(JSON.stringify({
    cmd: 'report', args: { inlineRan: window.inlineRan === true, violations },
  }));
}, 200));
)JS";

struct Served {
    std::string policy;  // what the store sends with app.html
    json report;
    std::string failure;
};

Served serve_probe() {
    Served served;
    auto made = context::make_embedded_application_context();
    if (!made) return {{}, {}, made.error()};
    auto app_page = made->assets.serve("/app.html");
    if (!app_page || !app_page->content_security_policy) return {{}, {}, "app.html is served without a policy"};
    served.policy = *app_page->content_security_policy;

    shell::ShellConfig config;
    config.app_name = "Orvanta";
    config.assets = [&served, type = app_page->content_type](std::string_view path) -> std::optional<shell::ServedAsset> {
        if (path == "/probe.html") return shell::ServedAsset{kPage, type, served.policy};
        if (path == "/probe.js") return shell::ServedAsset{kProbe, "text/javascript", std::nullopt};
        return std::nullopt;
    };
    config.commands = [&served](const std::string&, const std::string& command, const std::string& args,
                                std::unique_ptr<shell::Reply> reply) {
        if (command != "report") return reply->reject("unknown command");
        served.report = json::parse(args);
        reply->resolve_json("null");
        shell::request_exit(0);
    };
    config.setup = [] {
        shell::WindowSpec spec;
        spec.label = "main";
        spec.page = "probe.html";
        spec.title = "policy";
        spec.visible = true;
        if (Status s = shell::build_window(spec); !s.ok()) return s;
        // Every wait has a limit.
        g_timeout_add_seconds(30, [](gpointer) -> gboolean {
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
    if (!code) served.failure = code.error();
    else if (*code != 0) served.failure = "the page did not report in time";
    return served;
}

TEST(SchemePolicy, ThePagesPolicyReachesTheEngineAndStopsInlineScripts) {
    const Served served = serve_probe();
    ASSERT_EQ(served.failure, "");
    EXPECT_EQ(served.report["inlineRan"], false) << "an inline script ran in a page of the app scheme";
    bool named = false;
    for (const json& violation : served.report["violations"]) {
        if (violation["directive"].get<std::string>().rfind("script-src", 0) == 0 &&
            violation["policy"] == served.policy)
            named = true;
    }
    EXPECT_TRUE(named) << "no script violation under the store's policy: " << served.report.dump()
                       << "\npolicy: " << served.policy;
}

}  // namespace
}  // namespace orvanta
