#pragma once
// The file system beneath the store: whole-file reads, whole-file
// replacement that never leaves a torn file, and the private folder check.
#include <filesystem>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace orvanta::settings::detail {

// The operating system's description of an errno value.
std::string os_error_text(int error_number);

Result<std::string> read_whole_file(const std::filesystem::path& path);

// Writes the bytes to a new file beside the target, flushes it to disk and
// renames it over the target. A symbolic link at `path` is followed, so the
// file it points to is replaced and the link stays. The target keeps its
// permission bits; a new file gets 0666 less the umask.
Status replace_file(const std::filesystem::path& path, std::string_view bytes);

// Fails unless `dir` is a real directory (not a symbolic link) owned by the
// effective user; with `tighten`, removes group and other permissions.
Status check_private_dir(const std::filesystem::path& dir, bool tighten);

}  // namespace orvanta::settings::detail
