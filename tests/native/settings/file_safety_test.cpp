// The settings file against what can stand in its place or happen to it:
// a FIFO, a device, a huge file, a folder we may not write in, an owner
// other than us, and a writer killed halfway.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "settings/settings.hpp"
#include "temp_folder.hpp"

namespace orvanta::settings {
namespace {

namespace fs = std::filesystem;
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

// A settings folder that another user owns or may write to: whatever is
// planted there (a link to another file of the victim's, a dangling link to
// a place the other user chose) is neither read nor written through, and
// one line says why.
TEST(SettingsFolder, AForeignOrSharedFolderIsRefusedAndNothingGoesThroughIt) {
    struct Case {
        const char* what;
        mode_t mode;
        bool foreign_owner;
        const char* why;  // nullptr: the folder is ours to use
    } cases[] = {
        {"another user's", 0755, true, "it belongs to another user"},
        {"writable by every user", 0777, false, "every user may write to it"},
        {"shared with the sticky bit", 01777, false, "every user may write to it"},
        {"group-writable", 0770, false, nullptr},
        {"private", 0700, false, nullptr},
    };
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        if (c.foreign_owner && ::geteuid() != 0) continue;
        TempFolder dir;
        const auto folder = dir / "br.kelbrin.orvanta";
        const auto victim = dir / "victim.json";
        const auto path = folder / "settings.json";
        fs::create_directory(folder);
        write_text(victim, R"({"victim": true})");
        fs::create_symlink(victim, path);
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        if (c.foreign_owner) {
            ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        }
        // In a folder every user may write to, the link is another user's.
        const bool planted = ::geteuid() == 0 && c.why;
        if (planted) {
            ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
        }

        auto loaded = load_settings(path);
        auto saved = save_settings(path, json{{"theme", "light"}});
        if (!c.why) {
            // The user's own link in the user's own folder is written through.
            ASSERT_TRUE(loaded.ok()) << c.what << ": " << loaded.error();
            ASSERT_TRUE(saved.ok()) << c.what << ": " << saved.error();
            EXPECT_TRUE(fs::is_symlink(path)) << c.what;
            EXPECT_EQ(json::parse(read_text(victim))["theme"], "light") << c.what;
            continue;
        }
        const std::string refusal = "Refusing the settings folder " + folder.string() + ": " + c.why;
        if (planted || c.foreign_owner) {
            ASSERT_FALSE(loaded.ok()) << c.what;
            EXPECT_EQ(loaded.error(), refusal);
        }
        ASSERT_FALSE(saved.ok()) << c.what;
        EXPECT_EQ(saved.error(), refusal);
        EXPECT_EQ(read_text(victim), R"({"victim": true})") << c.what;

        fs::remove(path);
        fs::create_symlink(dir / "chosen-by-them.json", path);
        auto reset = reset_settings_to_defaults(path);
        EXPECT_FALSE(reset.ok()) << c.what;
        EXPECT_FALSE(fs::exists(dir / "chosen-by-them.json")) << c.what;
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string line = "[Orvanta] Refusing the settings folder ";
    ASSERT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << "one line, not one per operation:\n" << err;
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
