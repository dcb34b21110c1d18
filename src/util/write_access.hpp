#pragma once
// Who besides its owner may write to a file or folder of ours. Most
// distributions give each account a group of its own, named after it and
// with nobody else in it, and a umask of 002 to go with it: what the user
// makes there is writable by that group, which is the user alone. Any other
// group can hold other users, who could then exchange or replace what is in
// a folder as anyone could in one open to all.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace orvanta {

// Whether `gid` is the user's own group: the primary group of the account,
// carrying its name, with no other member listed.
inline bool is_personal_group(gid_t gid) {
    if (gid != ::getegid()) return false;
    std::vector<char> buffer(16384);
    struct passwd account {};
    struct passwd* found_account = nullptr;
    while (::getpwuid_r(::geteuid(), &account, buffer.data(), buffer.size(), &found_account) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found_account || !found_account->pw_name) return false;
    const std::string user = found_account->pw_name;
    struct group entry {};
    struct group* found_group = nullptr;
    while (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found_group) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found_group || !found_group->gr_name || user != found_group->gr_name) return false;
    for (char** member = found_group->gr_mem; member && *member; ++member)
        if (user != *member) return false;
    return true;
}

// Why users besides the owner may write to what `st` describes, or nullptr.
inline const char* writable_by_others(const struct stat& st) {
    if ((st.st_mode & S_IWOTH) != 0) return "every user may write to it";
    if ((st.st_mode & S_IWGRP) != 0 && !is_personal_group(st.st_gid)) return "its group may write to it";
    return nullptr;
}

}  // namespace orvanta
