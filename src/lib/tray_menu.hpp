#pragma once
// The tray menu's seven entries: their ids, their labels in the ten
// languages, the relabelling after a settings change and what each choice
// does. The widgets behind the entries are tray_indicator's; here an entry
// is only something whose text can be set.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "commands/ports.hpp"
#include "lib/app_state.hpp"
#include "lib/window_host.hpp"
#include "settings/settings.hpp"
#include "util/result.hpp"

namespace orvanta {

inline constexpr std::size_t kTrayItemCount = 7;
inline constexpr std::array<std::string_view, kTrayItemCount> kTrayItemIds = {
    "toggle_app", "toggle_toolbar", "toggle_whiteboard", "clear_desk", "reset_original", "settings", "quit"};

using TrayLabels = std::array<std::string_view, kTrayItemCount>;

class TrayMenuItem {
public:
    virtual ~TrayMenuItem() = default;
    // Waits for the main loop when called from another thread.
    virtual Status set_label(const std::string& text) = 0;
};

// What AppState::tray_menu_items holds once the tray exists.
struct TrayItems {
    std::array<std::shared_ptr<TrayMenuItem>, kTrayItemCount> items;
};

// The row of a language code; any code but the ten gives English.
const TrayLabels& tray_labels(std::string_view code);

// The language setting (a text, else "auto") resolved against the system
// locale (else "en").
std::string tray_language(const nlohmann::json* document, const settings::EnvGetter& env);

// Fails with "app state unavailable", the settings load error or the first
// labelling error; with no tray yet it does nothing and succeeds.
Status refresh_tray_menu(AppState* state, const settings::EnvGetter& env);

// What a menu choice reaches.
struct TrayMenuContext {
    WindowHost& windows;
    EmitPort& events;
    AppState* state;
    std::function<void(int code)> exit_app;
};

// Runs on the main thread. Nothing fails visibly: a failed toggle is logged,
// everything else is ignored.
void handle_menu_event(TrayMenuContext& context, std::string_view item_id);

}  // namespace orvanta
