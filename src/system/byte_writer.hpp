#pragma once
// Where the PNG encoder puts its bytes. Every step reports failure, so a full
// disk surfaces as an error instead of a short file that claims success.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// Writes a file through an 8 KiB buffer. The file is created (or truncated)
// with mode 0666 before the umask. close() must be called to learn whether
// the last bytes reached the file; the destructor only releases it.
class BufferedFileWriter final : public ByteWriter {
public:
    static constexpr std::size_t kBufferSize = 8 * 1024;

    static Result<std::unique_ptr<BufferedFileWriter>> create(const std::string& path);
    // A new file `name` in the open folder, mode 0600, made only if no entry
    // of that name is there: an existing file or link of that name is
    // removed first, never followed. `path` names the file in messages.
    static Result<std::unique_ptr<BufferedFileWriter>> replace_in(int folder_fd, const std::string& name,
                                                                  const std::string& path);
    ~BufferedFileWriter() override;
    BufferedFileWriter(const BufferedFileWriter&) = delete;
    BufferedFileWriter& operator=(const BufferedFileWriter&) = delete;

    Status write(const std::uint8_t* data, std::size_t size) override;
    Status flush() override;
    Status close();

private:
    BufferedFileWriter(int fd, std::string path);
    Status write_all(const std::uint8_t* data, std::size_t size);

    int fd_;
    std::string path_;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace orvanta
