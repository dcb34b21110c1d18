#pragma once
#include <memory>
#include <string>

#include "commands/ports.hpp"
#include "context/page_capability.hpp"
#include "shell/shell.hpp"

namespace orvanta {

// Every page command arrives here, on the main thread.
void dispatch_page_command(const std::string& label, const std::string& command, const std::string& args_json,
                           std::unique_ptr<shell::Reply> reply);
// The same against a given set of ports.
void dispatch_page_command_to(CommandContext& ctx, const std::string& command, const std::string& args_json,
                              std::unique_ptr<shell::Reply> reply);

// The shell's check of a page's call to a shell operation: the grants of the
// application context for the calling window and the origin it shows.
shell::PageGrantCheck page_grant_check(context::PageCapability capability);

}  // namespace orvanta
