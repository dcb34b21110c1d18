#pragma once
// Where settings.json lives, and the one-time copy from the legacy folder.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace orvanta {

inline constexpr const char* kAppIdentifier = "br.kelbrin.orvanta";
inline constexpr const char* kLegacySuffix = ".legacy";
inline constexpr const char* kFallbackFolder = "orvanta";

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

struct SettingsLocation {
    std::filesystem::path config_dir;
    std::filesystem::path settings_path;
    bool is_fallback = false;  // under the temporary directory
};

// The user's configuration folder ($XDG_CONFIG_HOME when absolute, else
// $HOME/.config, with `home` standing in when HOME is unset) joined with the
// identifier; when neither can be found, a folder of ours under TMPDIR or /tmp.
SettingsLocation locate_settings(const EnvLookup& env, const std::optional<std::string>& home);

// When settings.json is missing and the legacy folder holds one, copies it
// in (creating the folder): only from a folder and a file that are ours and
// that no other user may write to, and not into a folder that another user
// owns or every user may write to. Every failure is ignored. Returns
// whether it copied.
bool copy_legacy_settings(const SettingsLocation& location);

}  // namespace orvanta
