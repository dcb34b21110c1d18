// The settings file against what can stand in its place or happen to it:
// a FIFO, a device, a huge file, a folder we may not write in, an owner
// other than us, and a writer killed halfway.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "settings/file_io.hpp"
#include "settings/settings.hpp"
#include "temp_folder.hpp"

namespace orvanta::settings {
namespace {

namespace fs = std::filesystem;

// A group with other users in it (Debian's "users"), never the test's own.
constexpr gid_t kSharedGroup = 100;
using testing::names_in;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;
using namespace std::chrono_literals;

// Runs `body` in a child process, as the user nobody when we are root, so
// that permission checks apply; its exit status is the result.
int as_ordinary_user(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(90);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(HostileSettingsFile, AFifoIsRefusedAtOnceInsteadOfHangingTheReader) {
    TempFolder dir;
    const auto path = dir / "settings.json";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    auto loading = std::async(std::launch::async, [&] { return load_settings(path); });
    if (loading.wait_for(5s) != std::future_status::ready) {
        // Release the blocked open so the test can end.
        ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
        ADD_FAILURE() << "loading blocked on the FIFO";
        loading.wait();
        return;
    }
    auto loaded = loading.get();
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), path.string() + " is not a regular file");
    EXPECT_FALSE(save_settings(path, json{{"theme", "light"}}).ok());
    EXPECT_TRUE(fs::is_fifo(path));
}

TEST(HostileSettingsFile, ADeviceOrAHugeFileIsRefusedUnreadAndLeftAlone) {
    TempFolder dir;
    const auto zero = dir / "zero.json";
    fs::create_symlink("/dev/zero", zero);
    auto from_device = load_settings(zero);
    ASSERT_FALSE(from_device.ok());
    EXPECT_EQ(from_device.error(), zero.string() + " is not a regular file");

    // Valid JSON, so only its size can be the reason.
    const auto huge = dir / "settings.json";
    const std::string text = "{\"pad\": \"" + std::string(kMaxSettingsFileBytes, 'x') + "\"}";
    write_text(huge, text);
    const std::string refusal =
        huge.string() + " is larger than a settings file may be (1048576 bytes); it was left as it is";
    auto loaded = load_settings(huge);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), refusal);
    auto saved = save_settings(huge, json{{"theme", "light"}});
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), refusal);
    EXPECT_EQ(read_text(huge), text);

    // Right at the limit still loads.
    write_text(huge, "{\"pad\": \"" + std::string(kMaxSettingsFileBytes - 11, 'x') + "\"}");
    EXPECT_TRUE(load_settings(huge).ok());
}

TEST(HostileSettingsFile, NestingIsMeasuredBeforeTheFileIsParsed) {
    TempFolder dir;
    const auto path = dir / "settings.json";
    // Broken after the deep part: a parse first would report the syntax.
    write_text(path, std::string(200, '[') + "x");
    auto loaded = load_settings(path);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), "recursion limit exceeded at line 1 column 129");
}

// An administrator made the file writable but not its folder: there is no
// room for a temporary file, so the save goes into the file itself.
TEST(SettingsWrite, AWritableFileInAFolderWeMayNotWriteIsWrittenInPlace) {
    TempFolder dir;
    const auto folder = dir / "managed";
    fs::create_directory(folder);
    const auto path = folder / "settings.json";
    write_text(path, "{\"theme\": \"dark\"}");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    const int status = as_ordinary_user([&] {
        if (!save_settings(path, json{{"theme", "light"}}).ok()) return 1;
        return save_settings(path, json{{"app_scale", 150}}).ok() ? 0 : 2;
    });
    ::chmod(folder.c_str(), 0755);
    ASSERT_EQ(status, 0);
    auto stored = json::parse(read_text(path));
    EXPECT_EQ(stored["theme"], "light");
    EXPECT_EQ(stored["app_scale"], 150);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, before.st_ino);
    EXPECT_EQ(names_in(folder), std::set<std::string>{"settings.json"});
}

TEST(SettingsWrite, TheReplacedFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    TempFolder dir;
    const auto path = dir / "settings.json";
    write_text(path, "{}");
    ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(save_settings(path, json{{"theme", "light"}}).ok());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4242u);
    EXPECT_EQ(st.st_gid, 4343u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(json::parse(read_text(path))["theme"], "light");
}

// A settings folder that another user owns or that others may write to: whatever is
// planted there (a link to another file of the victim's, a dangling link to
// a place the other user chose) is neither read nor written through, and
// one line says why. Another user's folder is refused whatever its mode,
// also one the reader may only pass through (0711) or write to (0733) but
// not list, which root could list anyway: those rows read as nobody.
TEST(SettingsFolder, AForeignOrSharedFolderIsRefusedAndNothingGoesThroughIt) {
    struct Case {
        const char* what;
        mode_t mode;
        bool foreign_owner;
        bool as_nobody;   // the reader is not root
        const char* why;  // nullptr: the folder is ours to use
    } cases[] = {
        {"another user's", 0755, true, false, "it belongs to another user"},
        {"writable by every user", 0777, false, false, "every user may write to it"},
        {"shared with the sticky bit", 01777, false, false, "every user may write to it"},
        {"writable by its group", 0770, false, false, "its group may write to it"},
        {"shared with a group that keeps its files", 02770, false, false, "its group may write to it"},
        {"private", 0700, false, false, nullptr},
        {"writable by the user's own group, as under umask 002", 0775, false, false, nullptr},
        {"another user's, only to pass through", 0711, true, true, "it belongs to another user"},
        {"another user's, to pass through and write in", 0733, true, true, "it belongs to another user"},
    };
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        if ((c.foreign_owner || c.as_nobody) && ::geteuid() != 0) continue;
        // Root's group "root" is root's alone; another user's may not be.
        if ((c.mode & S_IWGRP) != 0 && !c.why && ::geteuid() != 0) continue;
        // The reader runs as nobody in the rows that say so; the other user
        // is then someone else again.
        const uid_t stranger = c.as_nobody ? 4242 : 65534;
        auto as_reader = [&](const std::function<int()>& body) { return c.as_nobody ? as_ordinary_user(body) : body(); };
        TempFolder dir;
        const auto folder = dir / "br.kelbrin.orvanta";
        const auto victim = dir / "victim.json";
        const auto path = folder / "settings.json";
        fs::create_directory(folder);
        write_text(victim, R"({"victim": true})");
        fs::create_symlink(victim, path);
        if (c.as_nobody) {
            ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
            ASSERT_EQ(::chown(victim.c_str(), 65534, 65534), 0);
        }
        if (c.foreign_owner) {
            ASSERT_EQ(::chown(folder.c_str(), stranger, stranger), 0);
        }
        // A group that may write is one with other users in it, but for the
        // user's own (each test process's user has one: root's "root").
        if ((c.mode & S_IWGRP) != 0 && c.why) {
            if (::geteuid() != 0) continue;
            ASSERT_EQ(::chown(folder.c_str(), static_cast<uid_t>(-1), kSharedGroup), 0);
        }
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        // In a folder every user may write to, the link is another user's.
        const bool planted = ::geteuid() == 0 && c.why;
        if (planted) {
            ASSERT_EQ(::lchown(path.c_str(), stranger, stranger), 0);
        }

        if (!c.why) {
            auto loaded = load_settings(path);
            auto saved = save_settings(path, json{{"theme", "light"}});
            // The user's own link in the user's own folder is written through.
            ASSERT_TRUE(loaded.ok()) << c.what << ": " << loaded.error();
            ASSERT_TRUE(saved.ok()) << c.what << ": " << saved.error();
            EXPECT_TRUE(fs::is_symlink(path)) << c.what;
            EXPECT_EQ(json::parse(read_text(victim))["theme"], "light") << c.what;
            continue;
        }
        const std::string refusal = "Refusing the settings folder " + folder.string() + ": " + c.why;
        // 0: done, 1: refused for the row's reason, 2: failed otherwise.
        auto outcome = [&](const auto& result) { return result.ok() ? 0 : result.error() == refusal ? 1 : 2; };
        const int loaded = as_reader([&] { return outcome(load_settings(path)); });
        const int saved = as_reader([&] { return outcome(save_settings(path, json{{"theme", "light"}})); });
        if (planted || c.foreign_owner) {
            EXPECT_EQ(loaded, 1) << c.what;
        }
        EXPECT_EQ(saved, 1) << c.what;
        EXPECT_EQ(read_text(victim), R"({"victim": true})") << c.what;

        fs::remove(path);
        fs::create_symlink(dir / "chosen-by-them.json", path);
        EXPECT_NE(as_reader([&] { return outcome(reset_settings_to_defaults(path)); }), 0) << c.what;
        EXPECT_FALSE(fs::exists(dir / "chosen-by-them.json")) << c.what;
        EXPECT_EQ(names_in(folder), std::set<std::string>{"settings.json"}) << c.what;
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string line = "[Orvanta] Refusing the settings folder ";
    ASSERT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << "one line, not one per operation:\n" << err;
}

// In a configuration folder that others may write to (a shared, sticky
// XDG_CONFIG_HOME), another user can put a link in the settings folder's
// place, leading to a folder of the user's own, say another program's. Only
// a link of the user's own is followed (a symlinked configuration is
// common), and each link on the way is judged: another user's link is
// refused, and that program's file is neither read nor rewritten.
TEST(SettingsFolder, ALinkInTheFolderPlaceIsFollowedOnlyWhenItIsOurs) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a link to another user";
    struct Case {
        const char* what;
        bool own_link;     // the link in the folder's place
        bool second_hop;   // it leads to another link, which is another user's
        bool refused;
    } cases[] = {
        {"the user's own link", true, false, false},
        {"another user's link", false, false, true},
        {"the user's link to another user's link", true, true, true},
    };
    const std::string secret = R"({"api_token": "secret of another program"})";
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        TempFolder dir;
        const auto shared = dir / "config";
        const auto other_program = dir / "other-program";
        const auto folder = shared / "br.kelbrin.orvanta";
        const auto path = folder / "settings.json";
        fs::create_directory(shared);
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
        fs::create_directory(other_program);
        write_text(other_program / "settings.json", secret);
        if (c.second_hop) {
            const auto hop = shared / "hop";
            fs::create_directory_symlink(other_program, hop);
            ASSERT_EQ(::lchown(hop.c_str(), 65534, 65534), 0);
            fs::create_directory_symlink("hop", folder);
        } else {
            fs::create_directory_symlink(other_program, folder);
        }
        if (!c.own_link) {
            ASSERT_EQ(::lchown(folder.c_str(), 65534, 65534), 0);
        }

        auto loaded = load_settings(path);
        auto saved = save_settings(path, json{{"theme", "light"}});
        if (!c.refused) {
            ASSERT_TRUE(loaded.ok()) << c.what << ": " << loaded.error();
            EXPECT_EQ((*loaded)["api_token"], "secret of another program") << c.what;
            ASSERT_TRUE(saved.ok()) << c.what << ": " << saved.error();
            EXPECT_EQ(json::parse(read_text(other_program / "settings.json"))["theme"], "light") << c.what;
            continue;
        }
        const std::string refusal = "Refusing the settings folder " + folder.string() + ": it is a link of another user";
        ASSERT_FALSE(loaded.ok()) << c.what << ": " << loaded->dump();
        EXPECT_EQ(loaded.error(), refusal) << c.what;
        ASSERT_FALSE(saved.ok()) << c.what;
        EXPECT_EQ(saved.error(), refusal) << c.what;
        EXPECT_FALSE(reset_settings_to_defaults(path).ok()) << c.what;
        EXPECT_EQ(read_text(other_program / "settings.json"), secret) << c.what;
        EXPECT_EQ(names_in(other_program), std::set<std::string>{"settings.json"}) << c.what;
    }
    (void)::testing::internal::GetCapturedStderr();
}

// Another user strikes between the check of the folder and its use: they
// exchange settings.json for their own file in the user's own folder that
// every user may write to, or, owning the folder around the user's, swap
// the user's folder for a link to one of theirs. What was checked is what
// is used: their file is not read, theirs is not written, and no temporary
// file stays behind.
TEST(SettingsRace, WhatWasCheckedIsWhatIsUsed) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give files to another user";
    enum class Attack { exchange_file, folder_for_link, folder_for_file };
    struct Case {
        const char* what;
        Attack attack;
        detail::RacePoint when;
        bool save;  // else load
    } cases[] = {
        {"their file exchanged for ours before reading", Attack::exchange_file, detail::RacePoint::folder_checked, false},
        {"our folder swapped for a link before reading", Attack::folder_for_link, detail::RacePoint::folder_checked, false},
        {"our folder swapped for a link before writing", Attack::folder_for_link, detail::RacePoint::folder_checked, true},
        {"our folder swapped for a link before the rename", Attack::folder_for_link, detail::RacePoint::temp_written, true},
        {"a folder put in place of our file before the rename", Attack::folder_for_file, detail::RacePoint::temp_written, true},
    };
    const std::string theirs_text = R"({"screenshot_folder": "/theirs"})";
    for (const auto& c : cases) {
        TempFolder dir;
        const auto around = dir / "theirs-around";  // the folder around ours
        const auto ours = around / "br.kelbrin.orvanta";
        const auto moved = around / "moved";
        const auto theirs = dir / "theirs";
        const auto path = ours / "settings.json";
        fs::create_directories(ours);
        fs::create_directory(theirs);
        write_text(path, R"({"theme": "light"})");
        write_text(theirs / "settings.json", theirs_text);
        ASSERT_EQ(::chown(around.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown((theirs / "settings.json").c_str(), 65534, 65534), 0);
        if (c.attack == Attack::exchange_file) {
            ASSERT_EQ(::chmod(ours.c_str(), 0777), 0);
            write_text(ours / "planted.json", theirs_text);
            ASSERT_EQ(::chown((ours / "planted.json").c_str(), 65534, 65534), 0);
        }
        bool struck = false;
        detail::set_race_hook([&](detail::RacePoint point) {
            if (point != c.when || struck) return;
            struck = true;
            switch (c.attack) {
            case Attack::exchange_file:
                ASSERT_EQ(::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, (ours / "planted.json").c_str(), RENAME_EXCHANGE), 0);
                break;
            case Attack::folder_for_link:
                fs::rename(ours, moved);
                fs::create_directory_symlink(theirs, ours);
                break;
            case Attack::folder_for_file:
                fs::remove(path);
                fs::create_directory(path);
                write_text(path / "inside", "x");
                break;
            }
        });
        std::optional<Result<json>> loaded;
        std::optional<Status> saved;
        if (c.save) {
            // Written without a load first, so that the strike lands in the write.
            json document = default_settings();
            document["theme"] = "dark";
            saved = write_settings(path, document);
        } else {
            loaded = load_settings(path);
        }
        detail::set_race_hook(nullptr);
        ASSERT_TRUE(struck) << c.what;

        EXPECT_EQ(read_text(theirs / "settings.json"), theirs_text) << c.what;
        EXPECT_EQ(names_in(theirs), std::set<std::string>{"settings.json"}) << c.what;
        switch (c.attack) {
        case Attack::exchange_file:
            ASSERT_FALSE(loaded->ok()) << c.what << ": " << loaded->value().dump();
            EXPECT_EQ(loaded->error(), "Refusing the settings folder " + ours.string() + ": every user may write to it");
            break;
        case Attack::folder_for_link:
            if (loaded) {
                ASSERT_TRUE(loaded->ok()) << c.what << ": " << loaded->error();
                EXPECT_EQ((**loaded)["theme"], "light") << c.what;
                EXPECT_EQ((**loaded)["screenshot_folder"], "") << c.what;
            } else {
                ASSERT_TRUE(saved->ok()) << c.what << ": " << saved->error();
                EXPECT_EQ(json::parse(read_text(moved / "settings.json"))["theme"], "dark") << c.what;
                EXPECT_EQ(names_in(moved), std::set<std::string>{"settings.json"}) << c.what;
            }
            break;
        case Attack::folder_for_file:
            EXPECT_FALSE(saved->ok()) << c.what;
            EXPECT_EQ(names_in(ours), std::set<std::string>{"settings.json"}) << c.what;
            break;
        }
    }
}

// A link in the user's own folder may lead anywhere the user likes, but the
// folder it leads into is judged like the settings folder: from one every
// user may write to, only the user's own file is read, and nothing is
// written there (the new file would be renamed into a folder others control).
TEST(SettingsFolder, ALinkIntoAFolderEveryUserMayWriteIsNotWrittenThrough) {
    TempFolder dir;
    const auto folder = dir / "br.kelbrin.orvanta";
    const auto shared = dir / "shared";
    const auto path = folder / "settings.json";
    fs::create_directory(folder);
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    write_text(shared / "settings.json", R"({"theme": "light"})");
    fs::create_symlink(shared / "settings.json", path);
    const std::string refusal = "Refusing the settings folder " + shared.string() + ": every user may write to it";

    auto loaded = load_settings(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ((*loaded)["theme"], "light");
    auto saved = save_settings(path, json{{"theme", "dark"}});
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), refusal);
    EXPECT_EQ(read_text(shared / "settings.json"), R"({"theme": "light"})");
    EXPECT_EQ(names_in(shared), std::set<std::string>{"settings.json"});

    if (::geteuid() == 0) {
        ASSERT_EQ(::chown((shared / "settings.json").c_str(), 65534, 65534), 0);
        auto planted = load_settings(path);
        ASSERT_FALSE(planted.ok());
        EXPECT_EQ(planted.error(), refusal);
    }
}

// A pid that no longer runs: a child that has ended and been reaped.
pid_t finished_pid() {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(LeftoverTempFiles, OnlyOurOwnFromEndedWritersAreRemoved) {
    TempFolder dir;
    const auto path = dir / "settings.json";
    write_text(path, "{}");
    const std::string gone = std::to_string(finished_pid());
    const std::string alive = std::to_string(::getppid());
    const std::set<std::string> removed = {".settings.json." + gone + ".0.tmp", ".settings.json." + gone + ".17.tmp"};
    std::set<std::string> kept = {
        "settings.json",
        ".settings.json." + alive + ".3.tmp",         // its writer still runs
        ".settings.json." + std::to_string(::getpid()) + ".1.tmp",  // ours, being written
        ".other.json." + gone + ".0.tmp",              // another file's
        ".settings.json." + gone + ".x.tmp",           // not our pattern
        "settings.json." + gone + ".0.tmp",
        ".settings.json." + gone + ".0.tmp.bak",
    };
    for (const auto& name : removed) write_text(dir / name, "{\"partial\":");
    for (const auto& name : kept) {
        if (name != "settings.json") write_text(dir / name, "x");
    }
    fs::create_directory(dir / (".settings.json." + gone + ".5.tmp"));  // not a regular file
    kept.insert(".settings.json." + gone + ".5.tmp");
    if (::geteuid() == 0) {
        const std::string foreign = ".settings.json." + gone + ".9.tmp";
        write_text(dir / foreign, "x");
        ASSERT_EQ(::chown((dir / foreign).c_str(), 65534, 65534), 0);
        kept.insert(foreign);
    }

    remove_leftover_temp_files(path);
    EXPECT_EQ(names_in(dir.path()), kept);
}

// With settings.json a link to a file elsewhere, the folder it leads to is
// not the settings folder: nothing there is removed.
TEST(LeftoverTempFiles, OnlyTheSettingsFolderItselfIsCleaned) {
    TempFolder dir;
    const auto folder = dir / "settings";
    const auto elsewhere = dir / "elsewhere";
    fs::create_directory(folder);
    fs::create_directory(elsewhere);
    write_text(elsewhere / "target.json", "{}");
    fs::create_symlink(elsewhere / "target.json", folder / "settings.json");
    const std::string gone = std::to_string(finished_pid());
    const std::set<std::string> theirs = {"target.json", ".target.json." + gone + ".0.tmp",
                                          ".settings.json." + gone + ".0.tmp"};
    for (const auto& name : theirs)
        if (name != "target.json") write_text(elsewhere / name, "x");
    write_text(folder / (".settings.json." + gone + ".0.tmp"), "{\"partial\":");

    remove_leftover_temp_files(folder / "settings.json");
    EXPECT_EQ(names_in(elsewhere), theirs);
    EXPECT_EQ(names_in(folder), std::set<std::string>{"settings.json"});
}

TEST(LeftoverTempFiles, AWriterKilledMidWriteLeavesNothingAfterTheNextStart) {
    TempFolder dir;
    const auto path = dir / "settings.json";
    // Large enough that a write takes a while, so a kill can land inside one.
    json big = default_settings();
    big["pad"] = std::string(512 * 1024, 'p');
    auto temp_present = [&] {
        for (const auto& name : names_in(dir.path()))
            if (name.ends_with(".tmp")) return true;
        return false;
    };
    ASSERT_TRUE(write_settings(path, big).ok());
    bool left_one = false;
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (!left_one && std::chrono::steady_clock::now() < give_up) {
        pid_t writer = ::fork();
        if (writer == 0) {
            for (;;) (void)write_settings(path, big);
        }
        // Kill it the moment a temporary file shows up.
        const auto wait_end = std::chrono::steady_clock::now() + 2s;
        while (!temp_present() && std::chrono::steady_clock::now() < wait_end) {
        }
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        left_one = temp_present();
    }
    ASSERT_TRUE(left_one) << "no kill landed inside a write";

    remove_leftover_temp_files(path);
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"settings.json"});
    auto loaded = load_settings(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_TRUE((*loaded)["pad"] == big["pad"]) << "the file holds a whole document";
}

}  // namespace
}  // namespace orvanta::settings
