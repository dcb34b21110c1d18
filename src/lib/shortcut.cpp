#include "lib/shortcut.hpp"

#include <nlohmann/json.hpp>

#include "lib/windows.hpp"
#include "settings/settings.hpp"

namespace orvanta {

void register_show_hide_shortcut(GlobalShortcutService& service, AppState* state) {
    // Removing first means a binding that fails to register leaves none.
    (void)service.unregister_all();
    if (!state) return;
    auto loaded = settings::load_settings(state->settings_path);
    nlohmann::json document = loaded.ok() ? std::move(loaded).value() : settings::default_settings();
    auto it = document.find("key_binding_show_hide_app");
    if (it == document.end() || !it->is_string()) return;
    const std::string& binding = it->get_ref<const std::string&>();
    if (binding.empty() || binding == "[NULL]") return;
    (void)service.register_shortcut(binding);
}

void on_global_shortcut(WindowHost& windows, AppState* state, const std::string&, KeyState key_state) {
    if (key_state == KeyState::released) return;
    (void)toggle_main_window(windows, state);
}

}  // namespace orvanta
