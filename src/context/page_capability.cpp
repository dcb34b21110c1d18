#include "context/page_capability.hpp"

#include <algorithm>

namespace orvanta::context {
namespace {

bool contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view text) {
    // Iterative match with backtracking to the last star: linear enough for
    // URLs and no recursion depth to worry about.
    std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool PageCapability::allows(std::string_view window_label, std::string_view page_origin, const ShellOperation& operation) const {
    if (!contains(windows, window_label) || page_origin != origin) return false;
    for (const CapabilityGrant& grant : grants) {
        if (grant.area != operation.area) continue;
        if (!grant.only_windows.empty() && !contains(grant.only_windows, window_label)) continue;
        if (contains(grant.operations, operation.name)) return true;
        if (operation.area_default && contains(grant.operations, kAreaDefaults)) return true;
    }
    return false;
}

bool PageCapability::allows_url(std::string_view url) const {
    return std::any_of(url_patterns.begin(), url_patterns.end(), [&](const std::string& pattern) { return glob_match(pattern, url); });
}

PageCapability make_page_capability(std::string_view app_origin) {
    PageCapability capability;
    capability.windows = {"main", "settings"};
    capability.origin = std::string(app_origin);
    // Nothing that hides, closes, moves, resizes or drags a window, and no
    // global-shortcut area at all; the one exception is the settings
    // window, which has no decorations and is moved by its title bar.
    capability.grants = {
        {"window",
         {"show", "set_focus", "toggle_maximize", "inner_position", "outer_position", "inner_size", "outer_size",
          "current_monitor", "primary_monitor", "available_monitors", "scale_factor", "is_visible", "is_focused",
          "is_maximized", "is_minimized", "is_fullscreen", "is_decorated", "is_resizable", "is_always_on_top", "title",
          "theme"}},
        {"window", {"start_dragging"}, {"settings"}},
        // The overlay without its settings has nothing to show and lets
        // every click and key through.
        {"window", {"set_ignore_cursor_events"}, {"main"}},
        {"webview", {"position", "size", "webviews", "toggle_devtools"}},
        {"event", {"listen", "unlisten", "emit", "emit_to"}},
        {"app", {"name", "version", "identifier", "register_listener"}},
        {"image", {std::string(kAreaDefaults)}},
        {"menu", {std::string(kAreaDefaults)}},
        {"tray", {std::string(kAreaDefaults)}},
        {"path", {std::string(kAreaDefaults)}},
        {"resources", {std::string(kAreaDefaults)}},
        {"autostart", {"enable", "disable", "is_enabled"}},
        {"dialog", {"message", "open", "save"}},
        {"opener", {"open_url", "reveal_item_in_dir"}},
    };
    capability.url_patterns = {"mailto:*", "tel:*", "http://*", "https://*"};
    return capability;
}

}  // namespace orvanta::context
