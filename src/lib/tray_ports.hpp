#pragma once
// The tray and the global shortcut as the command room reaches them.
#include "commands/ports.hpp"

namespace orvanta {

TrayPort& tray_port();
ShortcutPort& shortcut_port();

}  // namespace orvanta
