#include "settings/file_io.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "util/write_access.hpp"

namespace fs = std::filesystem;

namespace orvanta::settings::detail {

std::string os_error_text(int error_number) {
    return std::system_category().message(error_number);
}

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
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

std::function<void(RacePoint)>& race_hook() {
    static std::function<void(RacePoint)> hook;
    return hook;
}

void race_point(RacePoint point) {
    if (auto& hook = race_hook()) hook(point);
}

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

// A descriptor and the name it has in its folder, or the errno of the failure.
struct TempFile {
    std::string name;
    int fd = -1;
    int error_number = 0;
};

TempFile create_temp_in(int dir, const std::string& target_name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temp_name(target_name, static_cast<long>(::getpid()), temp_counter++);
        // Owner-only from the first byte; the final mode is set once it is ours.
        int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) return {std::move(name), fd, 0};
        if (errno != EEXIST) return {{}, -1, errno};
    }
    return {{}, -1, EEXIST};
}

void sync_directory(int dir) {
    Fd fd(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

// ---- folders ----------------------------------------------------------------

struct Refusal {
    std::string text;
};

Refusal foreign_refusal(const std::string& shown) {
    return {fmt::format("Refusing the settings folder {}: it belongs to another user", shown)};
}

Refusal shared_refusal(const std::string& shown, const char* why) {
    return {fmt::format("Refusing the settings folder {}: {}", shown, why)};
}

// Why users besides the owner may write in it, or nullptr. Members of a
// group can exchange or replace what is in a folder just as anyone could in
// one open to all, unless the group is the user's own.
const char* open_to_others(const struct stat& st) { return writable_by_others(st); }

Status refuse(Refusal refusal) {
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) {
        std::fprintf(stderr, "[Orvanta] %s\n", refusal.text.c_str());
        std::fflush(stderr);
    }
    return make_error(std::move(refusal.text));
}

// A folder held open for the *at calls, judged on that descriptor.
struct Folder {
    Fd fd;
    std::string shown;              // as named in messages
    const char* shared = nullptr;   // why other users may write to it
};

// A folder, or why there is none: a refusal, or the errno of the open.
struct Opened {
    std::optional<Folder> folder;
    std::optional<Refusal> refusal;
    int error_number = 0;
};

// Splits a link's target into the folder to look in (empty: the link's own)
// and the name to look up there.
std::pair<fs::path, std::string> split_target(const std::string& target) {
    const auto slash = target.rfind('/');
    if (slash == std::string::npos) return {fs::path(), target};
    const fs::path dir = slash == 0 ? fs::path("/") : fs::path(target.substr(0, slash));
    std::string base = target.substr(slash + 1);
    return {dir, base.empty() ? std::string(".") : std::move(base)};
}

Opened open_folder(int at, const fs::path& given, FolderRule rule, std::string shown) {
    fs::path dir = given.empty() ? fs::path(".") : given;
    if (!dir.has_filename() && dir.has_relative_path()) dir = dir.parent_path();
    const bool real_folder_only = rule == FolderRule::private_fallback;
    // Root could replace anything of ours anyway; an administrator's folder
    // is trusted as our own where the rule allows it.
    const bool root_trusted = rule == FolderRule::configuration;
    auto trusted_owner = [&](uid_t uid) { return uid == ::geteuid() || (root_trusted && uid == 0); };
    Opened out;
    auto failed = [&out](int error_number) {
        out.error_number = error_number;
        return std::move(out);
    };
    auto link_refusal = [&] {
        out.refusal = Refusal{fmt::format("Refusing the settings folder {}: it is a symbolic link", shown)};
        return std::move(out);
    };

    // The folder's own place is looked at without following a link there:
    // a link is taken only when it is ours (or root's), and then its target
    // is read from the link that was judged, so it cannot be exchanged for
    // another user's link meanwhile. O_PATH needs no right to list a folder:
    // one of another user that we may only pass through (mode 0711) is judged
    // like any other, rather than slipping past a check that could not open it.
    Fd fd;
    const std::string last = dir.filename().string();
    if (last == "." || last == ".." || !dir.has_relative_path()) {
        fd = Fd(::openat(at, dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!fd.valid()) return failed(errno);
    } else {
        Fd holder;
        int base = at;
        if (dir.has_parent_path()) {
            holder = Fd(::openat(at, dir.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!holder.valid()) return failed(errno);
            base = holder.get();
        }
        std::string name = last;
        for (int hops = 0;; ++hops) {
            if (hops > 40) return failed(ELOOP);
            if (name == "." || name == "..") {
                fd = Fd(::openat(base, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!fd.valid()) return failed(errno);
                break;
            }
            Fd entry(::openat(base, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            if (!entry.valid()) return failed(errno);
            struct stat st {};
            if (::fstat(entry.get(), &st) != 0) return failed(errno);
            if (!S_ISLNK(st.st_mode)) {
                if (!S_ISDIR(st.st_mode)) return failed(ENOTDIR);
                fd = std::move(entry);
                break;
            }
            if (real_folder_only) return link_refusal();
            if (!trusted_owner(st.st_uid)) {
                out.refusal =
                    Refusal{fmt::format("Refusing the settings folder {}: it is a link of another user", shown)};
                return out;
            }
            std::vector<char> buffer(PATH_MAX + 1);
            const ssize_t length = ::readlinkat(entry.get(), "", buffer.data(), buffer.size());
            if (length < 0) return failed(errno);
            if (static_cast<std::size_t>(length) >= buffer.size()) return failed(ENAMETOOLONG);
            auto [target_dir, target_name] = split_target(std::string(buffer.data(), static_cast<std::size_t>(length)));
            if (!target_dir.empty()) {
                Fd next(::openat(target_dir.is_absolute() ? AT_FDCWD : base, target_dir.c_str(),
                                 O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!next.valid()) return failed(errno);
                holder = std::move(next);
                base = holder.get();
            }
            name = std::move(target_name);
        }
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return failed(errno);
    if (!trusted_owner(st.st_uid)) {
        out.refusal = foreign_refusal(shown);
        return out;
    }
    out.folder = Folder{std::move(fd), std::move(shown), open_to_others(st)};
    return out;
}

Opened open_parent(const fs::path& path, FolderRule rule) {
    const fs::path dir = path.parent_path();
    return open_folder(AT_FDCWD, dir, rule, dir.empty() ? std::string(".") : dir.string());
}

// The last entry of a link chain: the folder that holds it and its name in
// there, never a link itself.
struct Place {
    Folder folder;
    std::string name;
    bool exists = false;
};

// A place, or why there is none: a refusal, or the errno of a look-up.
struct Found {
    std::optional<Place> place;
    std::optional<Refusal> refusal;
    int error_number = 0;
};

// Follows `name` in `folder` link by link, each through the descriptor of
// the folder it sits in, so that every folder on the way is opened once and
// judged; a chain too long ends with ELOOP, as the kernel's would.
Found follow_links(Folder folder, std::string name) {
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st {};
        if (::fstatat(folder.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) return {Place{std::move(folder), std::move(name), false}, {}, 0};
            return {{}, {}, errno};
        }
        if (!S_ISLNK(st.st_mode)) return {Place{std::move(folder), std::move(name), true}, {}, 0};
        // A link in a folder every user may write to is as much theirs as
        // ours, and could be changed under us between reading and using it.
        if (folder.shared) return {{}, shared_refusal(folder.shown, folder.shared), 0};
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t length = ::readlinkat(folder.fd.get(), name.c_str(), buffer.data(), buffer.size());
        if (length < 0) return {{}, {}, errno};
        if (static_cast<std::size_t>(length) >= buffer.size()) return {{}, {}, ENAMETOOLONG};
        auto [dir, base] = split_target(std::string(buffer.data(), static_cast<std::size_t>(length)));
        if (!dir.empty()) {
            const bool absolute = dir.is_absolute();
            const std::string shown = (absolute ? dir : fs::path(folder.shown) / dir).lexically_normal().string();
            // A link the user made is followed wherever it leads, but the
            // folder it leads into is held to the same rule.
            Opened next = open_folder(absolute ? AT_FDCWD : folder.fd.get(), dir, FolderRule::configuration, shown);
            if (!next.folder) return {{}, std::move(next.refusal), next.error_number};
            folder = std::move(*next.folder);
        }
        name = std::move(base);
    }
    return {{}, {}, ELOOP};
}

// The bytes of an opened file, when it is a regular one of at most
// `max_bytes`; reading stops there, also for a file that grows meanwhile.
Result<std::string> read_capped(int fd, const fs::path& shown, std::size_t max_bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return make_error(os_error_text(errno));
    if (S_ISDIR(st.st_mode)) return make_error(os_error_text(EISDIR));
    if (!S_ISREG(st.st_mode)) return make_error(fmt::format("{} is not a regular file", shown.string()));
    auto too_large = [&] {
        return make_error(fmt::format("{} is larger than a settings file may be ({} bytes); it was left as it is",
                                      shown.string(), max_bytes));
    };
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > max_bytes) return too_large();
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return make_error(os_error_text(errno));
        }
        if (n == 0) break;
        if (text.size() + static_cast<std::size_t>(n) > max_bytes) return too_large();
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// Writes `bytes` to a new file in `dir` and renames it to `name`; the
// temporary file is gone again whatever fails. The new file gets `mode`, or
// the owner and mode of `existing`, the file it replaces; `no_replace`
// leaves a file that appeared meanwhile alone.
Status write_and_rename(int dir, const std::string& name, std::string_view bytes, const struct stat* existing,
                        mode_t mode, bool no_replace, int* temp_error) {
    TempFile temp = create_temp_in(dir, name);
    if (temp.fd < 0) {
        *temp_error = temp.error_number;
        return make_error(os_error_text(temp.error_number));
    }
    Fd fd(temp.fd);
    auto fail = [&](int error_number) -> Status {
        fd.reset();
        ::unlinkat(dir, temp.name.c_str(), 0);
        return make_error(os_error_text(error_number));
    };
    if (existing) {
        // The rename replaces the inode: carry the owner and group over where
        // we may (root, or a group we belong to), and the mode after them,
        // since a change of owner clears set-id bits.
        if (::fchown(fd.get(), existing->st_uid, existing->st_gid) != 0) {
            (void)::fchown(fd.get(), static_cast<uid_t>(-1), existing->st_gid);
        }
        mode = existing->st_mode & 07777;
    }
    if (::fchmod(fd.get(), mode) != 0) return fail(errno);
    if (auto st = write_all(fd.get(), bytes); !st) {
        fd.reset();
        ::unlinkat(dir, temp.name.c_str(), 0);
        return st;
    }
    if (::fsync(fd.get()) != 0) return fail(errno);
    if (fd.close_checked() != 0) return fail(errno);
    race_point(RacePoint::temp_written);
    if (no_replace) {
        if (::renameat2(dir, temp.name.c_str(), dir, name.c_str(), RENAME_NOREPLACE) != 0) {
            // Not every file system knows RENAME_NOREPLACE; a hard link
            // refuses an existing name just as well.
            if (errno != EINVAL && errno != ENOSYS) return fail(errno);
            if (::linkat(dir, temp.name.c_str(), dir, name.c_str(), 0) != 0) return fail(errno);
            ::unlinkat(dir, temp.name.c_str(), 0);
        }
    } else if (::renameat(dir, temp.name.c_str(), dir, name.c_str()) != 0) {
        return fail(errno);
    }
    sync_directory(dir);
    return ok_status();
}

// Without a temporary file a crash mid-write can tear the file; that is the
// price of a folder we may not write in, and still better than no save.
Status write_in_place(Fd fd, std::string_view bytes) {
    if (::ftruncate(fd.get(), 0) != 0) return make_error(os_error_text(errno));
    if (auto st = write_all(fd.get(), bytes); !st) return st;
    if (::fsync(fd.get()) != 0) return make_error(os_error_text(errno));
    if (fd.close_checked() != 0) return make_error(os_error_text(errno));
    return ok_status();
}

// The settings folder, open and fit for writing, or the reason it is not.
Result<Folder> folder_for_writing(const fs::path& path, FolderRule rule) {
    Opened opened = open_parent(path, rule);
    if (!opened.folder) {
        if (opened.refusal) return make_error(refuse(std::move(*opened.refusal)).error());
        return make_error(os_error_text(opened.error_number));
    }
    if (opened.folder->shared)
        return make_error(refuse(shared_refusal(opened.folder->shown, opened.folder->shared)).error());
    return std::move(*opened.folder);
}

}  // namespace

void set_race_hook(std::function<void(RacePoint)> hook) { race_hook() = std::move(hook); }

Result<std::optional<std::string>> read_settings_file(const fs::path& path, std::size_t max_bytes, FolderRule rule) {
    Opened opened = open_parent(path, rule);
    if (!opened.folder) {
        // A fallback folder that is not ours alone holds nothing of ours.
        if (opened.refusal && rule != FolderRule::private_fallback)
            return make_error(refuse(std::move(*opened.refusal)).error());
        // A folder that cannot be reached holds no file to read.
        return std::optional<std::string>();
    }
    race_point(RacePoint::folder_checked);
    Found found = follow_links(std::move(*opened.folder), path.filename().string());
    if (found.refusal) return make_error(refuse(std::move(*found.refusal)).error());
    // Whatever cannot be looked up is not there, as for a missing file.
    if (!found.place || !found.place->exists) return std::optional<std::string>();
    Place& place = *found.place;
    Fd fd(::openat(place.folder.fd.get(), place.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return make_error(os_error_text(errno));
    if (place.folder.shared) {
        // Our own file in our own folder opened to everyone is still ours
        // (judged on what was opened, so it cannot be exchanged meanwhile);
        // a file someone else put there is not read.
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) return make_error(os_error_text(errno));
        if (st.st_uid != ::geteuid())
            return make_error(refuse(shared_refusal(place.folder.shown, place.folder.shared)).error());
    }
    auto text = read_capped(fd.get(), path, max_bytes);
    if (!text) return make_error(text.error());
    return std::optional<std::string>(std::move(text.value()));
}

Status replace_file(const fs::path& path, std::string_view bytes, FolderRule rule) {
    auto folder = folder_for_writing(path, rule);
    if (!folder) return make_error(folder.error());
    race_point(RacePoint::folder_checked);
    Found found = follow_links(std::move(folder.value()), path.filename().string());
    if (found.refusal) return refuse(std::move(*found.refusal));
    if (!found.place) return make_error(os_error_text(found.error_number));
    Place& place = *found.place;
    if (place.folder.shared) return refuse(shared_refusal(place.folder.shown, place.folder.shared));
    const int dir = place.folder.fd.get();

    // Opening the existing file for writing keeps the old failures (no
    // permission, a directory) where they were; O_NONBLOCK keeps a FIFO from
    // hanging us.
    struct stat existing {};
    Fd probe;
    if (place.exists) {
        probe = Fd(::openat(dir, place.name.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (!probe.valid()) return make_error(os_error_text(errno));
        if (::fstat(probe.get(), &existing) != 0) return make_error(os_error_text(errno));
        if (!S_ISREG(existing.st_mode)) {
            // A device or pipe (settings.json -> /dev/null) cannot be
            // replaced by a rename; it takes the bytes as before.
            int flags = ::fcntl(probe.get(), F_GETFL);
            if (flags >= 0) ::fcntl(probe.get(), F_SETFL, flags & ~O_NONBLOCK);
            if (auto st = write_all(probe.get(), bytes); !st) return st;
            if (probe.close_checked() != 0) return make_error(os_error_text(errno));
            return ok_status();
        }
    }
    int temp_error = 0;
    // A new settings file is the user's alone, whatever the umask.
    auto written = write_and_rename(dir, place.name, bytes, place.exists ? &existing : nullptr, mode_t{0600}, false,
                                    &temp_error);
    if (!written && place.exists && (temp_error == EACCES || temp_error == EPERM))
        return write_in_place(std::move(probe), bytes);
    return written;
}

Status create_file(const fs::path& path, std::string_view bytes, mode_t mode, FolderRule rule) {
    auto folder = folder_for_writing(path, rule);
    if (!folder) return make_error(folder.error());
    const int dir = folder->fd.get();
    const std::string name = path.filename().string();
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return make_error(os_error_text(EEXIST));
    int temp_error = 0;
    return write_and_rename(dir, name, bytes, nullptr, mode, true, &temp_error);
}

Result<std::optional<OwnFile>> read_own_file(const fs::path& path, std::size_t max_bytes) {
    Opened opened = open_parent(path, FolderRule::own);
    if (!opened.folder) {
        if (opened.refusal) return make_error(std::move(opened.refusal->text));
        if (opened.error_number == ENOENT || opened.error_number == ENOTDIR) return std::optional<OwnFile>();
        return make_error(os_error_text(opened.error_number));
    }
    if (opened.folder->shared) return make_error(shared_refusal(opened.folder->shown, opened.folder->shared).text);
    // The folder is ours alone, so a link in it is ours too; what it leads
    // to is judged on the opened file.
    Fd fd(::openat(opened.folder->fd.get(), path.filename().c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT) return std::optional<OwnFile>();
        return make_error(os_error_text(errno));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return make_error(os_error_text(errno));
    if (st.st_uid != ::geteuid())
        return make_error(fmt::format("Refusing {}: it belongs to another user", path.string()));
    if (const char* why = open_to_others(st)) return make_error(fmt::format("Refusing {}: {}", path.string(), why));
    auto text = read_capped(fd.get(), path, max_bytes);
    if (!text) return make_error(text.error());
    return std::optional<OwnFile>(OwnFile{std::move(text.value()), static_cast<mode_t>(st.st_mode & 0777)});
}

void remove_leftover_temp_files(const fs::path& path, FolderRule rule) {
    Opened opened = open_parent(path, rule);
    if (!opened.folder || opened.folder->shared) return;
    const int dir = opened.folder->fd.get();
    const int list_fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list_fd < 0) return;
    DIR* listing = ::fdopendir(list_fd);
    if (!listing) {
        ::close(list_fd);
        return;
    }
    const std::string target_name = path.filename().string();
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const auto pid = temp_name_pid(entry->d_name, target_name);
        // A live writer (another of our processes sharing this folder) may
        // be about to rename its file into place.
        if (!pid || *pid == static_cast<long>(::getpid()) || *pid <= 0 || ::kill(static_cast<pid_t>(*pid), 0) == 0 ||
            errno != ESRCH)
            continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    for (const auto& name : names) {
        struct stat st {};
        if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        ::unlinkat(dir, name.c_str(), 0);
    }
}

namespace {

// The umask may have taken bits of ours from a folder just made (or, under
// umask 000, none): it gets exactly 0700. Set through the descriptor of what
// was opened, so a folder put in its place meanwhile is not the one changed.
Status settle_private_mode(const fs::path& dir) {
    Fd fd(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return make_error(os_error_text(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return make_error(os_error_text(errno));
    if ((st.st_mode & 07777) == 0700) return ok_status();
    // fchmod refuses a descriptor without rights to the folder, which one made
    // 0000 would give; the descriptor's own entry under /proc reaches it.
    if (::chmod(fmt::format("/proc/self/fd/{}", fd.get()).c_str(), 0700) != 0) return make_error(os_error_text(errno));
    return ok_status();
}

}  // namespace

Status create_private_folders(const fs::path& given) {
    fs::path dir = given;
    if (!dir.has_filename() && dir.has_relative_path()) dir = dir.parent_path();
    if (dir.empty()) return ok_status();
    if (::mkdir(dir.c_str(), 0700) == 0) return settle_private_mode(dir);
    int error_number = errno;
    if (error_number == ENOENT && dir.has_parent_path() && dir.parent_path() != dir) {
        if (auto made = create_private_folders(dir.parent_path()); !made) return made;
        if (::mkdir(dir.c_str(), 0700) == 0) return settle_private_mode(dir);
        error_number = errno;
    }
    if (error_number == EEXIST) {
        struct stat st {};
        if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ok_status();
        error_number = ENOTDIR;
    }
    return make_error(os_error_text(error_number));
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
