#pragma once
// Where screenshots go: the folder the user chose (or last used), else a
// "Screenshots" folder under Pictures or Downloads, else a private folder of
// ours under the temporary folder.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// The same, read from the user-dirs.dirs file of the environment. A missing
// file names nothing, and so does one that another user owns or that users
// besides its owner may write to.
std::optional<std::string> xdg_user_dir(const UserDirsEnv& env, std::string_view name);

std::string temporary_folder(const UserDirsEnv& env);

// mkdir -p with mode 0777 before the umask; an existing directory (also
// through a symbolic link) is no error, an existing file in the way is.
Status create_dir_all(const std::string& path);

// The same, but the folders it makes are the user's alone (0700) whatever
// the umask; existing ones are left as they are.
Status create_private_dir_all(const std::string& path);

// A folder opened for the files made in it; closed with the object.
class OpenFolder {
public:
    explicit OpenFolder(int fd) : fd_(fd) {}
    OpenFolder(OpenFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OpenFolder& operator=(OpenFolder&&) = delete;
    ~OpenFolder();
    int fd() const { return fd_; }

private:
    int fd_;
};

// The temporary folder is shared with every other user of the machine, so
// the fallback below it is a folder of this user's alone:
// "<temporary folder>/orvanta-screenshots-<uid>".
std::string private_fallback_folder(const UserDirsEnv& env);

// Creates the folder with mode 0700 when it is missing (its ancestors as
// mkdir -p would), and opens it. Refused when it is a symbolic link, not a
// folder, or another user's; an own folder open to others is tightened to 0700.
Result<OpenFolder> open_private_folder(const std::string& path);

struct ResolvedFolder {
    std::string path;
    // The private fallback: files there are made only by us, and the folder
    // is never stored as the user's choice.
    bool is_private_fallback = false;
};

// The folder for screenshots, given the loaded settings document. May create
// the default "Screenshots" folder; never changes the stored setting.
ResolvedFolder resolve_screenshot_folder(const nlohmann::json& settings, const UserDirsEnv& env);

}  // namespace orvanta
