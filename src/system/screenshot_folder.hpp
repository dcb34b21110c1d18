#pragma once
// Where screenshots go: the folder the user chose (or last used), else a
// "Screenshots" folder under Pictures, Downloads or the temporary folder.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace orvanta {

// What the folder chain reads from the environment, captured once so the
// chain itself is a plain function of its inputs.
struct UserDirsEnv {
    std::string home;             // HOME, else the password entry
    std::string xdg_config_home;  // XDG_CONFIG_HOME as set; used only when absolute
    std::string tmpdir;           // TMPDIR as set; empty means "/tmp"

    static UserDirsEnv from_process();
};

// The folder named XDG_<name>_DIR (name such as "PICTURES") in the text of a
// user-dirs.dirs file, with "$HOME" expanded; nothing when it is not named.
std::optional<std::string> parse_user_dirs(std::string_view file_text, std::string_view name,
                                           std::string_view home);

// The same, read from the user-dirs.dirs file of the environment; a missing
// file names nothing.
std::optional<std::string> xdg_user_dir(const UserDirsEnv& env, std::string_view name);

std::string temporary_folder(const UserDirsEnv& env);

// mkdir -p with mode 0777 before the umask; an existing directory (also
// through a symbolic link) is no error, an existing file in the way is.
Status create_dir_all(const std::string& path);

// The folder for screenshots, given the loaded settings document. May create
// the default "Screenshots" folder; never changes the stored setting.
std::string resolve_screenshot_folder(const nlohmann::json& settings, const UserDirsEnv& env);

inline constexpr const char* kScreenshotFolderChooserTitle = "Select Screenshot Folder";

}  // namespace orvanta
