#include "system/byte_writer.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace orvanta {
namespace {

Error os_error(const char* what, const std::string& path, int err) {
    return make_error(fmt::format("{} {}: {}", what, path, std::strerror(err)));
}

}  // namespace

Status MemoryWriter::write(const std::uint8_t* data, std::size_t size) {
    bytes_.insert(bytes_.end(), data, data + size);
    return ok_status();
}

Result<std::unique_ptr<BufferedFileWriter>> BufferedFileWriter::create(const std::string& path) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return os_error("Could not create", path, errno);
    return std::unique_ptr<BufferedFileWriter>(new BufferedFileWriter(fd, path));
}

Result<std::unique_ptr<BufferedFileWriter>> BufferedFileWriter::create_new_in(int folder_fd, const std::string& name,
                                                                              const std::string& path, mode_t mode,
                                                                              int* error_number) {
    int fd = -1;
    do {
        fd = ::openat(folder_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        if (error_number) *error_number = err;
        return os_error("Could not create", path, err);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::unlinkat(folder_fd, name.c_str(), 0);
        ::close(fd);
        if (error_number) *error_number = err;
        return os_error("Could not create", path, err);
    }
    std::unique_ptr<BufferedFileWriter> writer(new BufferedFileWriter(fd, path));
    writer->folder_fd_ = folder_fd;
    writer->name_ = name;
    writer->device_ = st.st_dev;
    writer->inode_ = st.st_ino;
    return writer;
}

BufferedFileWriter::BufferedFileWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
    buffer_.reserve(kBufferSize);
}

BufferedFileWriter::~BufferedFileWriter() {
    if (fd_ >= 0) ::close(fd_);
}

Status BufferedFileWriter::write_all(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return os_error("Could not write", path_, errno);
        }
        if (n == 0) return os_error("Could not write", path_, EIO);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return ok_status();
}

Status BufferedFileWriter::write(const std::uint8_t* data, std::size_t size) {
    if (fd_ < 0) return make_error(fmt::format("Could not write {}: already closed", path_));
    if (buffer_.size() + size > kBufferSize) {
        if (auto s = flush(); !s) return s;
        if (size >= kBufferSize) return write_all(data, size);
    }
    buffer_.insert(buffer_.end(), data, data + size);
    return ok_status();
}

Status BufferedFileWriter::flush() {
    if (fd_ < 0) return make_error(fmt::format("Could not write {}: already closed", path_));
    if (buffer_.empty()) return ok_status();
    auto status = write_all(buffer_.data(), buffer_.size());
    buffer_.clear();
    return status;
}

Status BufferedFileWriter::close() {
    if (fd_ < 0) return ok_status();
    Status flushed = flush();
    const int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close reports an error, so it
    // is never retried; the error itself (EIO on NFS, ENOSPC) is kept.
    if (::close(fd) != 0 && errno != EINTR) {
        if (flushed) return os_error("Could not close", path_, errno);
    }
    return flushed;
}

void BufferedFileWriter::discard() {
    buffer_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (folder_fd_ < 0) return;
    struct stat st {};
    if (::fstatat(folder_fd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == device_ &&
        st.st_ino == inode_)
        ::unlinkat(folder_fd_, name_.c_str(), 0);
    folder_fd_ = -1;
}

}  // namespace orvanta
