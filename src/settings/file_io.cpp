#include "settings/file_io.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace fs = std::filesystem;

namespace orvanta::settings::detail {

std::string os_error_text(int error_number) {
    return std::system_category().message(error_number);
}

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // Closing is where some file systems report a failed write.
    int close_checked() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd);
    }

private:
    int fd_;
};

Status write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return make_error(os_error_text(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return ok_status();
}

// Follows a chain of symbolic links to the path that is finally written. A
// loop or a chain too long is left to the open below, which reports ELOOP.
fs::path resolve_links(fs::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)) || ec) return path;
        fs::path target = fs::read_symlink(path, ec);
        if (ec) return path;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

std::atomic<unsigned> temp_counter{0};

// ".settings.json.<pid>.<n>.tmp" beside the target.
std::string temp_name(const std::string& target_name, long pid, unsigned n) {
    return fmt::format(".{}.{}.{}.tmp", target_name, pid, n);
}

// The pid in a name of ours for `target_name`, or nothing.
std::optional<long> temp_name_pid(std::string_view name, std::string_view target_name) {
    const std::string prefix = fmt::format(".{}.", target_name);
    if (name.size() <= prefix.size() + 4 || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - 4) != ".tmp")
        return std::nullopt;
    std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    const auto dot = middle.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    auto digits = [](std::string_view t) {
        return !t.empty() && t.size() <= 19 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(middle.substr(0, dot)) || !digits(middle.substr(dot + 1))) return std::nullopt;
    return std::stol(std::string(middle.substr(0, dot)));
}

// A descriptor, or the errno of the failure.
struct TempFile {
    fs::path path;
    int fd = -1;
    int error_number = 0;
};

TempFile create_temp_beside(const fs::path& target) {
    fs::path dir = target.parent_path();
    const std::string name = target.filename().string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temp = dir / temp_name(name, static_cast<long>(::getpid()), temp_counter++);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) return {temp, fd, 0};
        if (errno != EEXIST) return {{}, -1, errno};
    }
    return {{}, -1, EEXIST};
}

// Without a temporary file a crash mid-write can tear the file; that is the
// price of a folder we may not write in, and still better than no save.
Status write_in_place(const fs::path& target, std::string_view bytes) {
    Fd fd(::open(target.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) return make_error(os_error_text(errno));
    if (auto st = write_all(fd.get(), bytes); !st) return st;
    if (::fsync(fd.get()) != 0) return make_error(os_error_text(errno));
    if (fd.close_checked() != 0) return make_error(os_error_text(errno));
    return ok_status();
}

void sync_directory(const fs::path& dir) {
    Fd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

}  // namespace

namespace {

struct Refusal {
    std::string text;
    bool only_shared = false;  // ours, but every user may write to it
};

std::optional<Refusal> refusal_of(const fs::path& given) {
    const fs::path dir = given.empty() ? fs::path(".") : given;
    // Followed: a folder the user linked elsewhere is judged by where it leads.
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Missing, or not to be opened at all: the operation itself says why.
    if (!fd.valid()) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return std::nullopt;
    // Root could replace anything of ours anyway; an administrator's folder
    // is trusted as our own.
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return Refusal{fmt::format("Refusing the settings folder {}: it belongs to another user", dir.string())};
    if ((st.st_mode & S_IWOTH) != 0)
        return Refusal{fmt::format("Refusing the settings folder {}: every user may write to it", dir.string()), true};
    return std::nullopt;
}

Status refuse(Refusal refusal) {
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) {
        std::fprintf(stderr, "[Orvanta] %s\n", refusal.text.c_str());
        std::fflush(stderr);
    }
    return make_error(std::move(refusal.text));
}

bool entry_is_ours(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && st.st_uid == ::geteuid();
}

}  // namespace

Status check_settings_folder(const fs::path& dir) {
    if (auto refusal = refusal_of(dir)) return refuse(std::move(*refusal));
    return ok_status();
}

Result<std::string> read_settings_file(const fs::path& path, std::size_t max_bytes) {
    // Our own folder opened to everyone still holds our own file, which the
    // next write puts in a folder fit for it (the private fallback is
    // tightened then); a file someone else put there is not read.
    if (auto refusal = refusal_of(path.parent_path()); refusal && (!refusal->only_shared || !entry_is_ours(path)))
        return make_error(refuse(std::move(*refusal)).error());
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return make_error(os_error_text(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return make_error(os_error_text(errno));
    if (S_ISDIR(st.st_mode)) return make_error(os_error_text(EISDIR));
    if (!S_ISREG(st.st_mode)) return make_error(fmt::format("{} is not a regular file", path.string()));
    auto too_large = [&] {
        return make_error(fmt::format("{} is larger than a settings file may be ({} bytes); it was left as it is",
                                      path.string(), max_bytes));
    };
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > max_bytes) return too_large();
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return make_error(os_error_text(errno));
        }
        if (n == 0) break;
        // The file may grow while we read it.
        if (text.size() + static_cast<std::size_t>(n) > max_bytes) return too_large();
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

Status replace_file(const fs::path& path, std::string_view bytes) {
    if (auto trusted = check_settings_folder(path.parent_path()); !trusted) return trusted;
    fs::path target = resolve_links(path);

    // Opening the existing file for writing keeps the old failures (no
    // permission, a directory, a link loop) where they were; O_NONBLOCK keeps
    // a FIFO from hanging us.
    struct stat existing {};
    bool exists = false;
    {
        Fd probe(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        if (probe.valid()) {
            if (::fstat(probe.get(), &existing) != 0) return make_error(os_error_text(errno));
            exists = true;
            if (!S_ISREG(existing.st_mode)) {
                // A device or pipe (settings.json -> /dev/null) cannot be
                // replaced by a rename; it takes the bytes as before.
                int flags = ::fcntl(probe.get(), F_GETFL);
                if (flags >= 0) ::fcntl(probe.get(), F_SETFL, flags & ~O_NONBLOCK);
                if (auto st = write_all(probe.get(), bytes); !st) return st;
                if (probe.close_checked() != 0) return make_error(os_error_text(errno));
                return ok_status();
            }
        } else if (errno != ENOENT) {
            return make_error(os_error_text(errno));
        }
    }

    TempFile temp = create_temp_beside(target);
    if (temp.fd < 0) {
        if (exists && (temp.error_number == EACCES || temp.error_number == EPERM)) return write_in_place(target, bytes);
        return make_error(os_error_text(temp.error_number));
    }
    const fs::path temp_path = temp.path;
    Fd fd(temp.fd);
    auto fail = [&](int error_number) -> Status {
        fd.reset();
        ::unlink(temp_path.c_str());
        return make_error(os_error_text(error_number));
    };

    if (exists) {
        // The rename replaces the inode: carry the owner and group over where
        // we may (root, or a group we belong to), and the mode after them,
        // since a change of owner clears set-id bits.
        if (::fchown(fd.get(), existing.st_uid, existing.st_gid) != 0) {
            (void)::fchown(fd.get(), static_cast<uid_t>(-1), existing.st_gid);
        }
        if (::fchmod(fd.get(), existing.st_mode & 07777) != 0) return fail(errno);
    }
    if (auto st = write_all(fd.get(), bytes); !st) {
        fd.reset();
        ::unlink(temp_path.c_str());
        return st;
    }
    if (::fsync(fd.get()) != 0) return fail(errno);
    if (fd.close_checked() != 0) return fail(errno);
    if (::rename(temp_path.c_str(), target.c_str()) != 0) return fail(errno);
    sync_directory(target.parent_path());
    return ok_status();
}

void remove_leftover_temp_files(const fs::path& path) {
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (!check_settings_folder(dir)) return;
    const std::string target_name = path.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto pid = temp_name_pid(name, target_name);
        // A live writer (another of our processes sharing this folder) may
        // be about to rename its file into place.
        if (!pid || *pid == static_cast<long>(::getpid()) || *pid <= 0 || ::kill(static_cast<pid_t>(*pid), 0) == 0 ||
            errno != ESRCH)
            continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        ::unlink(it->path().c_str());
    }
}

Status check_private_dir(const fs::path& dir, bool tighten) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        int e = errno;
        struct stat st {};
        if (::lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            return make_error(fmt::format(
                "Refusing the settings folder {}: it is a symbolic link", dir.string()));
        }
        return make_error(fmt::format("Refusing the settings folder {}: {}", dir.string(),
                                      os_error_text(e)));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return make_error(os_error_text(errno));
    if (st.st_uid != ::geteuid()) {
        return make_error(fmt::format(
            "Refusing the settings folder {}: it belongs to another user", dir.string()));
    }
    if (tighten && (st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0) {
        return make_error(os_error_text(errno));
    }
    return ok_status();
}

}  // namespace orvanta::settings::detail
