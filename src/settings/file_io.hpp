#pragma once
// The file system beneath the store: whole-file reads, whole-file
// replacement that never leaves a torn file, and the folder checks. A
// folder is opened once and judged on that descriptor; every later read,
// write, rename and removal goes through the descriptor, never by path
// again, so nobody can swap the folder or the file between the check and
// the use.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace orvanta::settings::detail {

// The operating system's description of an errno value.
std::string os_error_text(int error_number);

// Who may own the folder that holds a file. Every rule refuses a folder
// that users besides its owner may write to (all of them, or its group) for
// writing, and reads only our own file (never a link) from one.
enum class FolderRule {
    // The user's configuration folder: ours or root's (root could replace
    // anything of ours anyway). A link in its place is followed only when
    // the link too is ours or root's.
    configuration,
    // Ours alone; a link in its place only when it is ours.
    own,
    // The fallback under the shared temporary folder: ours alone and a real
    // folder, not a link someone planted there.
    private_fallback,
};

// The whole file, or nothing when there is none to read (missing, or out of
// reach like a file whose folder cannot be searched; in a fallback folder
// that is not ours alone nothing is ours to read either). Read only when
// its folder passes `rule` and it is a regular file of at most `max_bytes`:
// a FIFO, a device or a huge file in its place must neither hang the caller
// nor fill its memory. A link at `path` is followed only in a folder others
// may not write to, and every folder it leads into is judged too.
Result<std::optional<std::string>> read_settings_file(const std::filesystem::path& path, std::size_t max_bytes,
                                                      FolderRule rule);

// The folder of `path` must pass `rule` and be closed to other users.
// Writes the bytes to a new file beside the target, flushes it to disk and
// renames it over the target. A symbolic link at `path` is followed, so the
// file it points to is replaced and the link stays; the folder it leads into
// must pass the same check. The target keeps its permission bits, and its
// owner and group where the process may set them; a new file gets 0600,
// whatever the umask. When the folder does not let us create the temporary file but
// the target itself is writable (an administrator's set-up), the target is
// rewritten in place instead.
Status replace_file(const std::filesystem::path& path, std::string_view bytes, FolderRule rule);

// Like replace_file, but only where nothing is at `path` yet (not even a
// link): the new file gets `mode` and appears whole or not at all.
Status create_file(const std::filesystem::path& path, std::string_view bytes, mode_t mode, FolderRule rule);

struct OwnFile {
    std::string text;
    mode_t mode = 0;
};

// The file at `path` only when both it and its folder are ours alone and no
// other user may write to either; nothing when there is no file.
Result<std::optional<OwnFile>> read_own_file(const std::filesystem::path& path, std::size_t max_bytes);

// Removes the temporary files that replace_file left in the folder of
// `path` when a process was killed mid-write: only files of our name
// pattern, owned by us, whose writing process is gone. Only that folder is
// looked at, never the folder a link at `path` leads to.
void remove_leftover_temp_files(const std::filesystem::path& path, FolderRule rule);

// Creates `dir` and every missing folder above it with mode 0700 whatever
// the umask, as folders of the user's configuration are made; folders that
// exist are left as they are (also through a link). Something other than a
// folder in the way fails with ENOTDIR's text.
Status create_private_folders(const std::filesystem::path& dir);

// Fails unless `dir` is a real directory (not a symbolic link) owned by the
// effective user; with `tighten`, removes group and other permissions.
Status check_private_dir(const std::filesystem::path& dir, bool tighten);

// For tests: where a hostile user would strike, between the check of a
// folder and its use. Unset in the program.
enum class RacePoint {
    folder_checked,  // the settings folder is open and judged
    temp_written,    // the new content waits beside the target
};
void set_race_hook(std::function<void(RacePoint)> hook);

}  // namespace orvanta::settings::detail
