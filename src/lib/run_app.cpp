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
#include "shell/renderer.hpp"
#include "shell/shell.hpp"
#include "system/url_opener.hpp"

namespace orvanta {
namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

// The context is built on a thread of its own with a large stack, started
// before the toolkit and waited for once the toolkit is up; nothing else
// runs on that thread.
class ContextBuild {
public:
    ContextBuild() {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, kContextStackBytes);
        start_error_ = pthread_create(
            &thread_, &attr,
            [](void* data) -> void* {
                *static_cast<Result<context::ApplicationContext>*>(data) = context::make_embedded_application_context();
                return nullptr;
            },
            &result_);
        pthread_attr_destroy(&attr);
    }
    ContextBuild(const ContextBuild&) = delete;
    ContextBuild& operator=(const ContextBuild&) = delete;

    std::shared_ptr<const context::ApplicationContext> wait() {
        if (start_error_ != 0) fatal_stop(fmt::format("cannot start the context thread: {}", std::strerror(start_error_)));
        if (!built_) {
            pthread_join(thread_, nullptr);
            if (!result_.ok()) fatal_stop(result_.error());
            built_ = std::make_shared<const context::ApplicationContext>(std::move(result_).value());
        }
        return built_;
    }

private:
    Result<context::ApplicationContext> result_ = make_error("the context was not built");
    pthread_t thread_{};
    int start_error_ = 0;
    std::shared_ptr<const context::ApplicationContext> built_;
};

// A second launch ends here, before anything of its own is shown.
void act_on_claim(SingleInstance::Claim claim) {
    switch (claim) {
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
}

void take_context(shell::ShellConfig& config, std::shared_ptr<const context::ApplicationContext> app_context) {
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
    config.page_grants = page_grant_check(app_context->page_capability);
    config.icon_rgba.assign(app_context->default_icon.rgba.begin(), app_context->default_icon.rgba.end());
}

}  // namespace

[[noreturn]] void fatal_stop(const std::string& text) { net::fatal(text); }

[[noreturn]] void run_app() {
    shell::choose_renderer();
    if (Status s = net::init_crash_reporting(net::crash_options_from_build()); !s.ok()) net::fatal(s.error());

    // The claim of the single-instance name and the context are made beside
    // the toolkit's start; the claim is settled first, before the shell
    // builds anything, so a second launch still hands over and ends without
    // a window of its own.
    SingleInstanceClaim claim;
    ContextBuild context;

    shell::ShellConfig config;
    config.commands = dispatch_page_command;
    config.setup = setup_app;
    config.fatal = [](const std::string& text) { fatal_stop(text); };
    config.open_url = [](const std::string& url) { (void)open_external_url(url, launch_default_handler); };
    config.close_requested = answer_close_request;
    config.complete = [&claim, &context](shell::ShellConfig& ready) {
        act_on_claim(claim.wait());
        take_context(ready, context.wait());
    };

    Result<int> code = shell::run(std::move(config));
    if (!code.ok()) {
        act_on_claim(claim.wait());
        (void)context.wait();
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
