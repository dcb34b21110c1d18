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

// The whole file, read only when its folder passes check_settings_folder
// (or is merely open to every user while the entry at `path` is ours) and it is a regular file of at most
// `max_bytes`: a FIFO, a device or a huge file in its place must neither
// hang the caller nor fill its memory. Opened without blocking and checked
// on the open descriptor, so nothing can be swapped in between.
Result<std::string> read_settings_file(const std::filesystem::path& path, std::size_t max_bytes);

// The folder of `path` must pass check_settings_folder. Writes the bytes to
// a new file beside the target, flushes it to disk and
// renames it over the target. A symbolic link at `path` is followed, so the
// file it points to is replaced and the link stays. The target keeps its
// permission bits, and its owner and group where the process may set them;
// a new file gets 0666 less the umask. When the folder does not let us
// create the temporary file but the target itself is writable (an
// administrator's set-up), the target is rewritten in place instead.
Status replace_file(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files that replace_file left in the folder of
// `path` when a process was killed mid-write: only files of our name
// pattern, owned by us, whose writing process is gone. Only that folder is
// looked at, never the folder a link at `path` leads to.
void remove_leftover_temp_files(const std::filesystem::path& path);

// Fails when `dir` is a folder that others could plant or redirect our
// settings file in: one owned by a user other than us and root, or one that
// every user may write to (a group-writable one is fine: with a private
// group per user that is common). A missing folder passes, as we make it
// ourselves. The first refusal is also written to standard error, once.
Status check_settings_folder(const std::filesystem::path& dir);

// Fails unless `dir` is a real directory (not a symbolic link) owned by the
// effective user; with `tighten`, removes group and other permissions.
Status check_private_dir(const std::filesystem::path& dir, bool tighten);

}  // namespace orvanta::settings::detail
