#include "lib/run_app.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "context/embedded_assets.hpp"
#include "lib/command_bridge.hpp"
#include "lib/fatal.hpp"
#include "lib/setup.hpp"
#include "lib/single_instance.hpp"
#include "lib/windows.hpp"
#include "shell/net/crash_report.hpp"
#include "shell/net/global_init.hpp"
#include "shell/renderer.hpp"
#include "shell/shell.hpp"
#include "system/url_opener.hpp"

namespace orvanta {
namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

// The context is built on a thread of its own with a large stack; nothing
// else runs there and start-up waits for it.
std::shared_ptr<const context::ApplicationContext> build_context() {
    struct Job {
        Result<context::ApplicationContext> result = make_error("the context was not built");
    } job;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kContextStackBytes);
    pthread_t thread;
    int rc = pthread_create(
        &thread, &attr,
        [](void* data) -> void* {
            static_cast<Job*>(data)->result = context::make_embedded_application_context();
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attr);
    if (rc != 0) fatal_stop(fmt::format("cannot start the context thread: {}", std::strerror(rc)));
    pthread_join(thread, nullptr);
    if (!job.result.ok()) fatal_stop(job.result.error());
    return std::make_shared<const context::ApplicationContext>(std::move(job.result).value());
}

}  // namespace

[[noreturn]] void fatal_stop(const std::string& text) { net::fatal(text); }

[[noreturn]] void run_app() {
    shell::choose_renderer();
    if (Status s = net::global_init(); !s.ok()) {
        std::fprintf(stderr, "%s\n", s.error().c_str());
        std::abort();
    }
    if (Status s = net::init_crash_reporting(net::crash_options_from_build()); !s.ok()) net::fatal(s.error());

    // A second launch hands over to the running instance before anything of
    // its own exists, and ends there.
    switch (hand_over_to_running_instance()) {
    case SingleInstance::Claim::handed_over:
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(0);
    case SingleInstance::Claim::failed:
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(1);
    case SingleInstance::Claim::first:
    case SingleInstance::Claim::no_bus:
        break;
    }
    serve_single_instance();

    std::shared_ptr<const context::ApplicationContext> app_context = build_context();

    shell::ShellConfig config;
    config.app_name = app_context->product_name;
    config.assets = [app_context](std::string_view path) -> std::optional<shell::ServedAsset> {
        auto response = app_context->assets.serve(path);
        if (!response.ok()) return std::nullopt;
        shell::ServedAsset asset;
        asset.bytes.assign(response->body.begin(), response->body.end());
        asset.content_type = std::move(response->content_type);
        asset.content_security_policy = std::move(response->content_security_policy);
        return asset;
    };
    config.commands = dispatch_page_command;
    config.page_grants = page_grant_check(app_context->page_capability);
    config.setup = setup_app;
    config.fatal = [](const std::string& text) { fatal_stop(text); };
    config.open_url = [](const std::string& url) { (void)open_external_url(url, launch_default_handler); };
    config.icon_rgba.assign(app_context->default_icon.rgba.begin(), app_context->default_icon.rgba.end());
    config.close_requested = answer_close_request;

    Result<int> code = shell::run(std::move(config));
    if (!code.ok()) {
        net::report_error(code.error());
        fatal_stop(fmt::format("error while running Orvanta: {}", code.error()));
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // Nothing of the program runs at exit: every change was saved when made.
    std::_Exit(*code);
}

int app_main() { run_app(); }

}  // namespace orvanta
