#include "settings/file_io.hpp"

#include <atomic>
#include <cerrno>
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

Result<std::pair<fs::path, int>> create_temp_beside(const fs::path& target) {
    fs::path dir = target.parent_path();
    const std::string name = target.filename().string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temp = dir / fmt::format(".{}.{}.{}.tmp", name, ::getpid(), temp_counter++);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) return std::pair{temp, fd};
        if (errno != EEXIST) return make_error(os_error_text(errno));
    }
    return make_error(os_error_text(EEXIST));
}

void sync_directory(const fs::path& dir) {
    Fd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

}  // namespace

Result<std::string> read_whole_file(const fs::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return make_error(os_error_text(errno));
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return make_error(os_error_text(errno));
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

Status replace_file(const fs::path& path, std::string_view bytes) {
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

    auto temp = create_temp_beside(target);
    if (!temp) return make_error(temp.error());
    // Not a structured binding: clang 14 cannot capture one in the lambda.
    const fs::path temp_path = temp->first;
    Fd fd(temp->second);
    auto fail = [&](int error_number) -> Status {
        fd.reset();
        ::unlink(temp_path.c_str());
        return make_error(os_error_text(error_number));
    };

    if (exists && ::fchmod(fd.get(), existing.st_mode & 07777) != 0) return fail(errno);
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
