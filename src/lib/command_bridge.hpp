#pragma once
#include <memory>
#include <string>

#include "shell/shell.hpp"

namespace orvanta {

// Every page command arrives here, on the main thread.
void dispatch_page_command(const std::string& label, const std::string& command, const std::string& args_json,
                           std::unique_ptr<shell::Reply> reply);

}  // namespace orvanta
