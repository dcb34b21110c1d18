#pragma once
// Which shell operations our pages may call. One grant list for the windows
// "main" and "settings", valid only while they show our own origin; a grant
// may be narrowed to some of them. The application's commands are not shell
// operations and are not checked here.
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::context {

// The name the shell uses in a grant for "every default operation of this
// area" (images, menus, tray, paths, resource handles).
inline constexpr std::string_view kAreaDefaults = "default";

struct CapabilityGrant {
    std::string area;                     // "window", "event", "dialog", ...
    std::vector<std::string> operations;  // operation names, or kAreaDefaults
    std::vector<std::string> only_windows = {};  // empty: every window of the capability
};

struct ShellOperation {
    std::string_view area;
    std::string_view name;
    bool area_default = false;  // the shell counts it among the area's defaults
};

struct PageCapability {
    std::vector<std::string> windows;
    std::string origin;
    std::vector<CapabilityGrant> grants;
    std::vector<std::string> url_patterns;  // for opener:open_url; '*' matches any run

    bool allows(std::string_view window_label, std::string_view page_origin, const ShellOperation& operation) const;
    bool allows_url(std::string_view url) const;
};

PageCapability make_page_capability(std::string_view app_origin);

// Glob with '*' as the only wildcard; everything else matches itself.
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace orvanta::context
