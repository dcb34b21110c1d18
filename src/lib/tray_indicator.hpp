#pragma once
// The tray icon and its GTK menu, shown through the desktop's status
// notifier (libayatana-appindicator, loaded at run time).
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "lib/app_state.hpp"
#include "lib/tray_menu.hpp"
#include "util/result.hpp"

namespace orvanta {

using TrayChoiceHandler = std::function<void(std::string_view item_id)>;

struct TrayMenu {
    GtkWidget* menu = nullptr;  // owned by the indicator once shown
    std::shared_ptr<TrayItems> items;
};

// On the main thread: the seven entries in order, each activating
// `on_choice` with its id.
Result<TrayMenu> build_tray_menu(const TrayLabels& labels, TrayChoiceHandler on_choice);

// On the main thread: makes the seven items with these labels, stores their
// handles in the state, then the menu and the icon; a choice calls
// `on_choice` on the main thread. Any failure is an error (setup fails).
Status create_tray(AppState& state, const TrayLabels& labels, TrayChoiceHandler on_choice);

// Writes the 32 x 32 icon as PNG into a new folder only we can enter
// (0700, under $XDG_RUNTIME_DIR when usable, else the temporary directory);
// gives the file's path.
Result<std::filesystem::path> write_tray_icon_file();

}  // namespace orvanta
