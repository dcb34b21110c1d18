#include "system/screenshot_folder.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <fmt/format.h>

#include "system/text.hpp"
#include "util/write_access.hpp"

namespace orvanta {
namespace {

std::string env_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The value of one line, quotes and backslash escapes removed; nothing when
// the line is malformed.
std::optional<std::string> unquote(std::string_view v) {
    if (v.empty() || v.front() != '"') return std::string(v);
    std::string out;
    for (std::size_t i = 1; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '"') return trim(v.substr(i + 1)).empty() ? std::optional<std::string>(out) : std::nullopt;
        if (c == '\\' && i + 1 < v.size()) {
            out += v[++i];
            continue;
        }
        out += c;
    }
    return std::nullopt;
}

// A user-dirs.dirs holds a few lines; anything larger is not one.
constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

// The configuration folder may be shared (a sticky XDG_CONFIG_HOME every user
// may write to), so a file there says where our pictures go only when it is
// the user's own (or root's) and nobody else may change it. Judged on the
// opened file, so nothing can be exchanged between the check and the read.
// A link there is followed: the file it leads to is held to the same rule.
std::optional<std::string> read_own_config_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (st.st_uid != ::geteuid() && st.st_uid != 0) return std::nullopt;
    if (writable_by_others(st)) return std::nullopt;
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > kMaxUserDirsBytes) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        if (text.size() + static_cast<std::size_t>(n) > kMaxUserDirsBytes) return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

bool is_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

UserDirsEnv UserDirsEnv::from_process() {
    UserDirsEnv env;
    env.home = env_or_empty("HOME");
    if (env.home.empty()) {
        std::vector<char> buf(16384);
        struct passwd pw {};
        struct passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) {
            env.home = found->pw_dir;
        }
    }
    env.xdg_config_home = env_or_empty("XDG_CONFIG_HOME");
    env.tmpdir = env_or_empty("TMPDIR");
    return env;
}

std::optional<std::string> parse_user_dirs(std::string_view text, std::string_view name, std::string_view home) {
    const std::string key = fmt::format("XDG_{}_DIR", name);
    std::optional<std::string> found;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || trim(line.substr(0, eq)) != key) continue;
        auto value = unquote(trim(line.substr(eq + 1)));
        if (!value) continue;
        std::string path;
        if (*value == "$HOME" || value->rfind("$HOME/", 0) == 0) {
            if (home.empty()) continue;
            path = std::string(home) + value->substr(5);
        } else if (!value->empty() && value->front() == '/') {
            path = *value;
        } else {
            continue;  // relative paths are not allowed by the format
        }
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        found = path;  // a later line wins, as when the file is sourced
    }
    return found;
}

std::optional<std::string> xdg_user_dir(const UserDirsEnv& env, std::string_view name) {
    std::filesystem::path config;
    if (!env.xdg_config_home.empty() && env.xdg_config_home.front() == '/') {
        config = env.xdg_config_home;
    } else if (!env.home.empty()) {
        config = std::filesystem::path(env.home) / ".config";
    } else {
        return std::nullopt;
    }
    auto text = read_own_config_file((config / "user-dirs.dirs").string());
    if (!text) return std::nullopt;
    return parse_user_dirs(*text, name, env.home);
}

std::string temporary_folder(const UserDirsEnv& env) { return env.tmpdir.empty() ? "/tmp" : env.tmpdir; }

namespace {

// A folder just made private gets exactly 0700: the umask can take the
// owner's own bits, or (at 000) none. Changed through what was opened, so a
// folder put in its place meanwhile is not the one changed.
Status settle_private(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return make_error(fmt::format("Could not create the folder {}: {}", path, std::strerror(errno)));
    struct stat st {};
    const bool settled = ::fstat(fd, &st) == 0 && ((st.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    const int err = errno;
    ::close(fd);
    if (!settled) return make_error(fmt::format("Could not create the folder {}: {}", path, std::strerror(err)));
    return ok_status();
}

Status create_dirs(const std::string& path, bool owner_only) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty()) return ok_status();
    const mode_t mode = owner_only ? 0700 : 0777;
    auto made = [&] { return owner_only ? settle_private(p) : ok_status(); };
    if (::mkdir(p.c_str(), mode) == 0) return made();
    if (errno == ENOENT) {
        const std::string parent = std::filesystem::path(p).parent_path().string();
        if (!parent.empty() && parent != p) {
            if (auto s = create_dirs(parent, owner_only); !s) return s;
        }
    }
    if (::mkdir(p.c_str(), mode) == 0) return made();
    const int err = errno;
    if (is_directory(p)) return ok_status();
    return make_error(fmt::format("Could not create the folder {}: {}", p, std::strerror(err)));
}

}  // namespace

Status create_dir_all(const std::string& path) { return create_dirs(path, false); }

Status create_private_dir_all(const std::string& path) { return create_dirs(path, true); }

OpenFolder::~OpenFolder() {
    if (fd_ >= 0) ::close(fd_);
}

std::string private_fallback_folder(const UserDirsEnv& env) {
    return (std::filesystem::path(temporary_folder(env)) / fmt::format("orvanta-screenshots-{}", ::geteuid()))
        .string();
}

Result<OpenFolder> open_private_folder(const std::string& path) {
    const auto refused = [&](std::string_view why) {
        return make_error(fmt::format("Refusing the screenshot folder {}: {}", path, why));
    };
    const std::string parent = std::filesystem::path(path).parent_path().string();
    if (!parent.empty()) {
        if (auto made = create_dir_all(parent); !made) return make_error(made.error());
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return make_error(fmt::format("Could not create the folder {}: {}", path, std::strerror(errno)));
    }
    OpenFolder folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.fd() < 0) {
        const int err = errno;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return refused("it is a symbolic link");
        return refused(std::strerror(err));
    }
    struct stat st {};
    if (::fstat(folder.fd(), &st) != 0) return refused(std::strerror(errno));
    if (st.st_uid != ::geteuid()) return refused("it belongs to another user");
    if ((st.st_mode & 077) != 0 && ::fchmod(folder.fd(), 0700) != 0) return refused(std::strerror(errno));
    return folder;
}

ResolvedFolder resolve_screenshot_folder(const nlohmann::json& settings, const UserDirsEnv& env) {
    if (settings.is_object()) {
        auto it = settings.find("screenshot_folder");
        if (it != settings.end() && it->is_string()) {
            const auto& stored = it->get_ref<const std::string&>();
            struct stat st {};
            if (!stored.empty() && ::stat(stored.c_str(), &st) == 0) return {stored, false};
        }
    }
    std::optional<std::string> base = xdg_user_dir(env, "PICTURES");
    if (!base) base = xdg_user_dir(env, "DOWNLOAD");
    if (!base) {
        // Made here as the other defaults are; a folder that cannot be had
        // safely fails the screenshot itself, with the reason.
        const std::string fallback = private_fallback_folder(env);
        (void)open_private_folder(fallback);
        return {lossy_utf8(fallback), true};
    }
    const std::string candidate = (std::filesystem::path(*base) / "Screenshots").string();
    if (create_dir_all(candidate)) return {lossy_utf8(candidate), false};
    return {lossy_utf8(*base), false};
}

}  // namespace orvanta
