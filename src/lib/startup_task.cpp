#include <thread>

#include "commands/events.hpp"
#include "context/identity.hpp"
#include "lib/app.hpp"
#include "lib/command_context.hpp"
#include "lib/setup_steps.hpp"
#include "shell/runtime.hpp"
#include "update_check/update_check.hpp"

namespace orvanta {

void start_startup_checks(AppState&) {
    shell::spawn_task([] {
        update_check::StartupCheckPorts ports;
        ports.sleep = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); };
        ports.find_state = []() -> const AppState* { return find_app_state(); };
        ports.emit_update_available = [](const nlohmann::json& payload) {
            if (CommandContext* ctx = find_command_context())
                (void)commands::emit_event(ctx->events, commands::main_window, "update_available", payload);
        };
        ports.broadcast_settings = [] {
            if (CommandContext* ctx = find_command_context()) (void)commands::broadcast_settings(*ctx);
        };
        update_check::startup_checks(ports, context::kVersion);
    });
}

}  // namespace orvanta
