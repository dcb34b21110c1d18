#include "lib/settings_location.hpp"

#include <system_error>

#include "settings/file_io.hpp"
#include "settings/settings.hpp"

namespace fs = std::filesystem;

namespace orvanta {

SettingsLocation locate_settings(const EnvLookup& env, const std::optional<std::string>& home) {
    std::optional<fs::path> base;
    if (auto xdg = env("XDG_CONFIG_HOME"); xdg && !xdg->empty() && fs::path(*xdg).is_absolute()) {
        base = fs::path(*xdg);
    } else {
        std::optional<std::string> home_dir = env("HOME");
        if (!home_dir || home_dir->empty()) home_dir = home;
        if (home_dir && !home_dir->empty() && fs::path(*home_dir).is_absolute()) base = fs::path(*home_dir) / ".config";
    }
    SettingsLocation location;
    if (base) {
        location.config_dir = *base / kAppIdentifier;
    } else {
        auto tmp = env("TMPDIR");
        location.config_dir = fs::path(tmp && !tmp->empty() ? *tmp : "/tmp") / kFallbackFolder;
        location.is_fallback = true;
    }
    location.settings_path = location.config_dir / "settings.json";
    return location;
}

bool copy_legacy_settings(const SettingsLocation& location) {
    namespace io = settings::detail;
    std::error_code ec;
    // Metadata readable means the file is there: the legacy file is not looked at.
    if (fs::exists(location.settings_path, ec) || fs::is_symlink(location.settings_path, ec)) return false;
    fs::path legacy = location.config_dir.parent_path() / (std::string(kAppIdentifier) + kLegacySuffix) /
                      "settings.json";
    // Beside a fallback folder lies the shared temporary folder, where
    // anyone may leave a "legacy" file for us: only our own is taken.
    auto old = io::read_own_file(legacy, settings::kMaxSettingsFileBytes);
    if (!old || !old->has_value()) return false;
    if (location.is_fallback) {
        if (!settings::ensure_private_dir(location.config_dir).ok()) return false;
    } else if (!io::create_private_folders(location.config_dir).ok()) {
        return false;
    }
    // Our old settings do not go into a folder someone else controls.
    const auto rule = location.is_fallback ? io::FolderRule::private_fallback : io::FolderRule::configuration;
    return io::create_file(location.settings_path, (*old)->text, (*old)->mode, rule).ok();
}

}  // namespace orvanta
