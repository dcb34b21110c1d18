#pragma once
// The commands that reach the desktop: the screenshot folder, start at login,
// the system language, links, the font list and the update check (the
// screenshot itself is take_screenshot.hpp). Each one is a thin layer over a
// port.
#include <string>

#include <nlohmann/json.hpp>

#include "commands/ports.hpp"
#include "commands/reply.hpp"
#include "util/result.hpp"

namespace orvanta::commands {

Result<nlohmann::json> get_screenshot_folder(CommandContext& ctx);
// Answers when the folder chooser closes: the chosen folder, or null.
void set_screenshot_folder(CommandContext& ctx, ReplyChannel reply);

Result<nlohmann::json> set_launch_on_login(CommandContext& ctx, bool value);
Result<nlohmann::json> get_system_language(CommandContext& ctx);
// The opener decides which links may leave the program (the desktop one
// refuses all but web, mail and telephone links, as it does for links the
// pages open themselves); its refusal rejects the command with its text.
Result<nlohmann::json> open_external_url(CommandContext& ctx, std::string url);
Result<nlohmann::json> get_system_fonts(CommandContext& ctx);
// Starts the version request and returns; the answer, never an error,
// follows when the request has ended.
void check_for_updates(CommandContext& ctx, ReplyChannel reply);

}  // namespace orvanta::commands
