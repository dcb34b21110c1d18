#pragma once
// The real ports of the command room, on our shell and the system services.
#include "commands/ports.hpp"

namespace orvanta {

// The context every page command runs with. Only after setup has created the
// application state; lives as long as the process.
CommandContext* find_command_context();

}  // namespace orvanta
