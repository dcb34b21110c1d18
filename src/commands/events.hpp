#pragma once
// Events to the pages, and the settings broadcast that ends every settings
// change made outside the pages' own state. No event goes to all windows at
// once: each send names the window by its label.
#include <functional>
#include <iosfwd>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commands/ports.hpp"
#include "util/result.hpp"

namespace orvanta::commands {

inline constexpr std::string_view main_window = "main";
inline constexpr std::string_view settings_window = "settings";

// The shell's rule for event names: ASCII letters, digits, "-", "/", ":"
// and "_", at least one of them.
bool is_valid_event_name(std::string_view name);
// One of the program's own events (the list in ui/shared/names.json).
bool is_known_event(std::string_view name);

// Sends `event` to the window labelled `label`; a name the shell would
// refuse is refused here, naming it.
Status emit_event(EmitPort& events, std::string_view label, std::string_view event,
                  const nlohmann::json& payload);
// A payload-less event to the overlay.
Status emit_to_main_window(EmitPort& events, std::string_view event);

// Hands a settings object to both pages and relabels the tray: a failed send
// to "main" is the result and stops there; a failed send to "settings" is
// ignored; a failed relabel is logged to `log` and still succeeds.
Status deliver_settings(EmitPort& events, TrayPort& tray, const nlohmann::json& settings, std::ostream& log);

// deliver_settings with a freshly built settings payload; when it cannot be
// built, that error is the result and nothing is sent.
using PayloadSource = std::function<Result<nlohmann::json>()>;
Status broadcast_settings(EmitPort& events, TrayPort& tray, const PayloadSource& payload, std::ostream& log);
// The same, with the payload from the settings file and errors on stderr.
Status broadcast_settings(CommandContext& ctx);

}  // namespace orvanta::commands
