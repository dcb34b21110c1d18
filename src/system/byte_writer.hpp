#pragma once
// Where the PNG encoder puts its bytes. Every step reports failure, so a full
// disk surfaces as an error instead of a short file that claims success.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "util/result.hpp"

namespace orvanta {

class ByteWriter {
public:
    virtual ~ByteWriter() = default;
    virtual Status write(const std::uint8_t* data, std::size_t size) = 0;
    virtual Status flush() = 0;
};

class MemoryWriter final : public ByteWriter {
public:
    Status write(const std::uint8_t* data, std::size_t size) override;
    Status flush() override { return ok_status(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Writes a file through an 8 KiB buffer. close() must be called to learn
// whether the last bytes reached the file; the destructor only releases it.
class BufferedFileWriter final : public ByteWriter {
public:
    static constexpr std::size_t kBufferSize = 8 * 1024;

    // Created, or truncated, with mode 0666 before the umask.
    static Result<std::unique_ptr<BufferedFileWriter>> create(const std::string& path);
    // A new file `name` in the open folder, with `mode` before the umask:
    // an existing entry of that name, a link above all, is neither followed
    // nor replaced. The open fails with EEXIST then, and `error_number`
    // (when given) tells so. `path` names the file in messages; the folder
    // must stay open for as long as the writer may discard().
    static Result<std::unique_ptr<BufferedFileWriter>> create_new_in(int folder_fd, const std::string& name,
                                                                     const std::string& path, mode_t mode,
                                                                     int* error_number = nullptr);
    ~BufferedFileWriter() override;
    BufferedFileWriter(const BufferedFileWriter&) = delete;
    BufferedFileWriter& operator=(const BufferedFileWriter&) = delete;

    Status write(const std::uint8_t* data, std::size_t size) override;
    Status flush() override;
    Status close();
    // Closes the file and removes what was written of it, for a file made by
    // create_new_in whose writing failed. An entry that is no longer our
    // file (swapped in since) is left alone.
    void discard();

private:
    BufferedFileWriter(int fd, std::string path);
    Status write_all(const std::uint8_t* data, std::size_t size);

    int fd_;
    std::string path_;
    int folder_fd_ = -1;
    std::string name_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace orvanta
