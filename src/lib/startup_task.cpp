#include <functional>
#include <utility>

#include "commands/events.hpp"
#include "context/identity.hpp"
#include "lib/app.hpp"
#include "lib/command_context.hpp"
#include "lib/setup_steps.hpp"
#include "shell/runtime.hpp"
#include "update_check/update_check.hpp"

namespace orvanta {

// Returns at once: the checks run on a worker when the runtime's timer fires.
void start_startup_checks(AppState&) {
    update_check::StartupCheckPorts ports;
    ports.after = [](std::chrono::milliseconds delay, std::function<void()> then) {
        shell::spawn_after(delay, std::move(then));
    };
    ports.find_state = []() -> const AppState* { return find_app_state(); };
    ports.emit_update_available = [](const nlohmann::json& payload) {
        if (CommandContext* ctx = find_command_context())
            (void)commands::emit_event(ctx->events, commands::main_window, "update_available", payload);
    };
    ports.broadcast_settings = [] {
        if (CommandContext* ctx = find_command_context()) (void)commands::broadcast_settings(*ctx);
    };
    update_check::startup_checks(ports, context::kVersion);
}

}  // namespace orvanta
