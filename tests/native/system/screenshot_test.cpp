// The screenshot folder chain, the task over fake ports, the file it writes,
// and the pixel conversions of the capture backends.
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "system/byte_writer.hpp"
#include "system/capture.hpp"
#include "system/capture_wayland.hpp"
#include "system/capture_wlr.hpp"
#include "system/capture_x11.hpp"
#include "system/png.hpp"
#include "system/screenshot_folder.hpp"
#include "system/screenshot_task.hpp"
#include "system/text.hpp"
#include "temp_dir.hpp"

#include <wayland-client-protocol.h>

namespace orvanta {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

bool is_dir(const std::string& p) { return std::filesystem::is_directory(p); }

// ---------------------------------------------------------------- text

TEST(LossyUtf8, ReplacesEachMaximalInvalidSequenceOnce) {
    struct Case {
        std::string in, out;
        bool valid;
    } cases[] = {
        {"plain/ascii", "plain/ascii", true},
        {"Bilder/\xC3\xA4", "Bilder/\xC3\xA4", true},
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b", false},
        {"\xE2\x82", "\xEF\xBF\xBD", false},               // truncated three-byte sequence: one mark
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", false},  // a surrogate is three marks
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", false},   // overlong
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", true},
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", false},  // past U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lossy_utf8(c.in), c.out) << c.in;
        EXPECT_EQ(is_valid_utf8(c.in), c.valid) << c.in;
    }
}

// ---------------------------------------------------------------- folder chain

TEST(UserDirs, ParsesTheLinesTheFileFormatAllows) {
    struct Case {
        const char* text;
        const char* name;
        std::optional<std::string> expected;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "PICTURES", "/home/u/Bilder"},
        {"# XDG_PICTURES_DIR=\"$HOME/No\"\nXDG_PICTURES_DIR=\"/srv/pics\"\n", "PICTURES", "/srv/pics"},
        {"XDG_PICTURES_DIR=\"$HOME\"", "PICTURES", "/home/u"},
        {"XDG_PICTURES_DIR=$HOME/Unquoted\n", "PICTURES", "/home/u/Unquoted"},
        {"  XDG_PICTURES_DIR = \"$HOME/Spaced\"  \r\n", "PICTURES", "/home/u/Spaced"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "PICTURES", "/home/u/My \"Pics\""},
        {"XDG_PICTURES_DIR=\"relative/path\"\n", "PICTURES", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOME/unterminated\n", "PICTURES", std::nullopt},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "PICTURES", std::nullopt},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "DOWNLOAD", "/home/u/Downloads"},
        {"XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b/\"\n", "PICTURES", "/b"},
        {"", "PICTURES", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_user_dirs(c.text, c.name, "/home/u"), c.expected) << c.text;
    }
    EXPECT_EQ(parse_user_dirs("XDG_PICTURES_DIR=\"$HOME/P\"", "PICTURES", ""), std::nullopt);
}

class FolderChain : public ::testing::Test {
protected:
    TempDir tmp;
    UserDirsEnv env;

    void SetUp() override {
        env.home = tmp.sub("home");
        env.xdg_config_home = tmp.sub("config");
        env.tmpdir = tmp.sub("tmp");
        std::filesystem::create_directories(env.home);
        std::filesystem::create_directories(env.tmpdir);
    }
    void user_dirs(const std::string& text) const { tmp.write("config/user-dirs.dirs", text); }
    std::string resolve(const json& stored) const {
        const ResolvedFolder folder =
            resolve_screenshot_folder(json{{"screenshot_folder", stored}, {"theme", "dark"}}, env);
        EXPECT_EQ(folder.is_private_fallback, folder.path == private_fallback_folder(env)) << folder.path;
        return folder.path;
    }
};

TEST_F(FolderChain, UnusableStoredValuesFallToPicturesAndCreateScreenshots) {
    user_dirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    const std::string expected = tmp.sub("home/Pictures/Screenshots");
    for (const json& stored : {json(""), json(nullptr), json(42), json(tmp.sub("gone"))}) {
        std::filesystem::remove_all(tmp.sub("home/Pictures"));
        EXPECT_EQ(resolve(stored), expected) << stored.dump();
        EXPECT_TRUE(is_dir(expected));
    }
    EXPECT_EQ(resolve_screenshot_folder(json::array(), env).path, expected);
}

TEST_F(FolderChain, ExistingStoredPathIsAnsweredUnchanged) {
    std::filesystem::create_directories(tmp.sub("chosen"));
    tmp.write("plain.txt", "x");
    EXPECT_EQ(resolve(tmp.sub("chosen") + "/"), tmp.sub("chosen") + "/");
    EXPECT_EQ(resolve(tmp.sub("plain.txt")), tmp.sub("plain.txt"));
    EXPECT_FALSE(std::filesystem::exists(tmp.sub("home/Pictures")));
}

TEST_F(FolderChain, FallsBackThroughDownloadsToAPrivateTemporaryFolder) {
    user_dirs("XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    EXPECT_EQ(resolve(""), tmp.sub("home/Downloads/Screenshots"));

    const std::string fallback = tmp.sub("tmp/orvanta-screenshots-" + std::to_string(::geteuid()));
    EXPECT_EQ(private_fallback_folder(env), fallback);
    user_dirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    EXPECT_EQ(resolve(""), fallback);
    struct stat st {};
    ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(std::filesystem::exists(tmp.sub("tmp/Screenshots")));

    std::filesystem::remove(tmp.sub("config/user-dirs.dirs"));
    EXPECT_EQ(resolve(""), fallback);

    UserDirsEnv no_tmpdir = env;
    no_tmpdir.tmpdir.clear();
    EXPECT_EQ(temporary_folder(no_tmpdir), "/tmp");
}

TEST_F(FolderChain, RelativeConfigHomeMeansDotConfig) {
    env.xdg_config_home = "relative/config";
    tmp.write("home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pics\"\n");
    EXPECT_EQ(resolve(""), tmp.sub("home/Pics/Screenshots"));
}

TEST_F(FolderChain, BaseIsUsedWhenScreenshotsCannotBeMade) {
    user_dirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    tmp.write("home/Pictures/Screenshots", "a file in the way");
    EXPECT_EQ(resolve(""), tmp.sub("home/Pictures"));

    // A base below a plain file cannot be made at all; it is still the answer.
    tmp.write("blocker", "x");
    user_dirs("XDG_PICTURES_DIR=\"" + tmp.sub("blocker") + "/Pictures\"\n");
    EXPECT_EQ(resolve(""), tmp.sub("blocker") + "/Pictures");
}

// The configuration folder may be shared with other users, who could name
// their own Pictures folder there: the file is taken only when it is the
// user's and nobody else may write to it, else it counts as missing.
TEST_F(FolderChain, UserDirsIsReadOnlyWhenItIsTheUsersAlone) {
    struct Case {
        const char* what;
        uid_t owner;  // 0 stands for the user, who is root when tests may chown
        mode_t mode;
        bool as_link;  // user-dirs.dirs is the user's link to the file
        bool read;
    } cases[] = {
        {"the user's own", 0, 0644, false, true},
        {"the user's own, through the user's link", 0, 0600, true, true},
        {"writable by its group", 0, 0664, false, false},
        {"writable by the user's own group, as under umask 002", 0, 0664, false, true},
        {"writable by every user", 0, 0646, false, false},
        {"another user's", 65534, 0644, false, false},
        {"another user's, through a link", 65534, 0644, true, false},
    };
    const std::string theirs = tmp.sub("theirs");
    const std::string fallback = private_fallback_folder(env);
    const std::string file = tmp.sub("config/user-dirs.dirs");
    for (const auto& c : cases) {
        if (c.owner != 0 && ::geteuid() != 0) continue;
        // A group that may write has other users in it (Debian's "users"),
        // unless the row says it is the user's own.
        const bool group_writes = (c.mode & S_IWGRP) != 0;
        if (group_writes && !c.read && ::geteuid() != 0) continue;
        if (group_writes && c.read && ::geteuid() != 0) continue;  // root's group is root's alone
        std::filesystem::remove_all(tmp.sub("config"));
        std::filesystem::remove_all(theirs);
        const std::string real = c.as_link ? tmp.sub("config/elsewhere.dirs") : file;
        tmp.write(c.as_link ? "config/elsewhere.dirs" : "config/user-dirs.dirs",
                  "XDG_PICTURES_DIR=\"" + theirs + "\"\n");
        if (c.as_link) std::filesystem::create_symlink(real, file);
        if (c.owner != 0) {
            ASSERT_EQ(::chown(real.c_str(), c.owner, c.owner), 0);
        }
        if (group_writes && !c.read) {
            ASSERT_EQ(::chown(real.c_str(), static_cast<uid_t>(-1), 100), 0);
        }
        ASSERT_EQ(::chmod(real.c_str(), c.mode), 0);
        EXPECT_EQ(resolve(""), c.read ? theirs + "/Screenshots" : fallback) << c.what;
        EXPECT_EQ(is_dir(theirs), c.read) << c.what << ": nothing is made in the folder it names";
    }
}

TEST(CreateDirAll, MakesAncestorsAndRefusesAFileInTheWay) {
    TempDir tmp;
    EXPECT_TRUE(create_dir_all(tmp.sub("a/b/c/")));
    EXPECT_TRUE(is_dir(tmp.sub("a/b/c")));
    EXPECT_TRUE(create_dir_all(tmp.sub("a/b")));
    std::filesystem::create_directory_symlink(tmp.sub("a"), tmp.sub("link"));
    EXPECT_TRUE(create_dir_all(tmp.sub("link")));
    tmp.write("file", "x");
    auto in_the_way = create_dir_all(tmp.sub("file"));
    ASSERT_FALSE(in_the_way);
    EXPECT_THAT(in_the_way.error(), HasSubstr("File exists"));
    auto below_file = create_dir_all(tmp.sub("file/sub"));
    ASSERT_FALSE(below_file);
    EXPECT_THAT(below_file.error(), HasSubstr("Not a directory"));
}

TEST(PrivateFolder, IsOnlyEverAnOwnRealFolder) {
    TempDir tmp;
    const mode_t old = ::umask(0);
    auto made = open_private_folder(tmp.sub("a/b/private"));
    ::umask(old);
    ASSERT_TRUE(made) << made.error();
    struct stat st {};
    ASSERT_EQ(::stat(tmp.sub("a/b/private").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::filesystem::create_directory(tmp.sub("open"));
    ::chmod(tmp.sub("open").c_str(), 0777);
    ASSERT_TRUE(open_private_folder(tmp.sub("open")));
    ASSERT_EQ(::stat(tmp.sub("open").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "an own folder open to others is tightened";

    // A link is refused as such, also one that leads nowhere (where a check
    // that follows it would find nothing to judge).
    std::filesystem::create_directory_symlink(tmp.sub("open"), tmp.sub("link"));
    std::filesystem::create_directory_symlink(tmp.sub("missing"), tmp.sub("dangling"));
    tmp.write("file", "x");
    struct Case {
        std::string path;
        const char* why;
    } refused[] = {{tmp.sub("link"), "it is a symbolic link"},
                   {tmp.sub("dangling"), "it is a symbolic link"},
                   {tmp.sub("file"), "Not a directory"}};
    for (const auto& c : refused) {
        auto r = open_private_folder(c.path);
        ASSERT_FALSE(r) << c.path;
        EXPECT_EQ(r.error(), "Refusing the screenshot folder " + c.path + ": " + c.why);
    }
    EXPECT_FALSE(std::filesystem::exists(tmp.sub("missing")));
    if (::geteuid() == 0) {
        std::filesystem::create_directory(tmp.sub("theirs"));
        ASSERT_EQ(::chown(tmp.sub("theirs").c_str(), 4242, 4242), 0);
        auto r = open_private_folder(tmp.sub("theirs"));
        ASSERT_FALSE(r);
        EXPECT_THAT(r.error(), HasSubstr("belongs to another user"));
    }
}

// ---------------------------------------------------------------- task

RgbaImage test_image(std::uint32_t w, std::uint32_t h) {
    RgbaImage img;
    img.width = w;
    img.height = h;
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            img.pixels.insert(img.pixels.end(), {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 13),
                                                 static_cast<std::uint8_t>(x ^ y), 255});
        }
    }
    return img;
}

using Log = std::vector<std::string>;

class FakeCapture : public ScreenCapture {
public:
    explicit FakeCapture(Log& log) : log_(log) {}
    Result<std::vector<MonitorArea>> monitors = std::vector<MonitorArea>{
        MonitorArea{"first", 0, 0, 5, 3, true}, MonitorArea{"second", 5, 0, 4, 4, false}};
    Result<RgbaImage> image = test_image(5, 3);

    Result<std::vector<MonitorArea>> list_monitors() override {
        log_.push_back("list");
        return monitors;
    }
    Result<RgbaImage> capture_monitor(const MonitorArea& m) override {
        log_.push_back("capture " + m.name);
        return image;
    }

private:
    Log& log_;
};

class FakeClock : public ScreenshotClock {
public:
    explicit FakeClock(Log& log) : log_(log) {}
    std::chrono::system_clock::time_point instant = std::chrono::sys_days{std::chrono::year{2026} / 3 / 7} +
                                                    std::chrono::hours(14) + std::chrono::minutes(5) +
                                                    std::chrono::seconds(9) + std::chrono::milliseconds(750);
    std::chrono::system_clock::time_point now() override { return instant; }

private:
    Log& log_;
};

TEST(ScreenshotFileName, IsUtcWithHyphensAndNoFraction) {
    using namespace std::chrono;
    EXPECT_EQ(screenshot_file_name(sys_days{year{2026} / 3 / 7} + hours(14) + minutes(5) + seconds(9) +
                                   milliseconds(999)),
              "Orvanta_2026-03-07T14-05-09.png");
    EXPECT_EQ(screenshot_file_name(sys_days{year{1999} / 12 / 31} + hours(23) + minutes(59) + seconds(59)),
              "Orvanta_1999-12-31T23-59-59.png");
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Pictures of one second, and whatever else holds their names (a link
// planted to a file of the user's, a folder), all stay as they were: each
// picture gets the next free number.
TEST(CaptureAndSave, ATakenNameIsPassedOverNeverReplacedOrFollowed) {
    TempDir tmp;
    tmp.write("victim.txt", "precious");
    for (bool fallback : {false, true}) {
        const std::string dir = tmp.sub(fallback ? "private" : "chosen");
        const ResolvedFolder folder{dir, fallback};
        Log log;
        FakeCapture capture(log);
        FakeClock clock(log);
        const std::string stem = dir + "/Orvanta_2026-03-07T14-05-09";
        auto first = capture_and_save_screenshot(folder, capture, clock);
        ASSERT_TRUE(first) << first.error();
        EXPECT_EQ(*first, stem + ".png");
        std::filesystem::create_symlink(tmp.sub("victim.txt"), stem + "-2.png");
        std::filesystem::create_symlink(tmp.sub("missing.txt"), stem + "-3.png");
        std::filesystem::create_directory(stem + "-4.png");
        capture.image = test_image(2, 9);
        auto second = capture_and_save_screenshot(folder, capture, clock);
        ASSERT_TRUE(second) << second.error();
        EXPECT_EQ(*second, stem + "-5.png");

        auto kept = decode_png_file(*first);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->height, 3u);
        auto added = decode_png_file(*second);
        ASSERT_TRUE(added);
        EXPECT_EQ(added->height, 9u);
        EXPECT_EQ(read_file(tmp.sub("victim.txt")), "precious");
        EXPECT_TRUE(std::filesystem::is_symlink(stem + "-2.png"));
        EXPECT_FALSE(std::filesystem::exists(tmp.sub("missing.txt"))) << "a dangling link made no file";
    }
}

TEST(CaptureAndSave, NewFilesHaveTheUsualModeAndPrivateOnesAreOwnerOnly) {
    TempDir tmp;
    for (bool fallback : {false, true}) {
        Log log;
        FakeCapture capture(log);
        FakeClock clock(log);
        const mode_t old = ::umask(0);
        auto saved = capture_and_save_screenshot({tmp.sub(fallback ? "private" : "chosen"), fallback}, capture, clock);
        ::umask(old);
        ASSERT_TRUE(saved) << saved.error();
        struct stat st {};
        ASSERT_EQ(::lstat(saved->c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, fallback ? 0600u : 0666u);
    }
}

// A fallback folder that is a link (to a folder another user chose) is
// refused before anything is captured.
TEST(CaptureAndSave, PrivateFolderThatIsALinkIsRefused) {
    TempDir tmp;
    Log log;
    FakeCapture capture(log);
    FakeClock clock(log);
    const std::string private_folder = tmp.sub("private");
    std::filesystem::create_directory_symlink(tmp.str(), private_folder);
    auto through_link = capture_and_save_screenshot({private_folder, true}, capture, clock);
    ASSERT_FALSE(through_link);
    EXPECT_THAT(through_link.error(), HasSubstr("symbolic link"));
    EXPECT_TRUE(log.empty()) << "nothing is captured for an unsafe folder";
}

// ---------------------------------------------------------------- PNG and writer

class FailingWriter : public ByteWriter {
public:
    std::size_t fail_after;
    bool fail_flush = false;
    std::size_t written = 0;
    explicit FailingWriter(std::size_t n) : fail_after(n) {}
    Status write(const std::uint8_t*, std::size_t size) override {
        if (written + size > fail_after) return make_error("No space left on device");
        written += size;
        return ok_status();
    }
    Status flush() override { return fail_flush ? make_error("flush refused") : ok_status(); }
};

TEST(PngEncoder, RoundTripsExactPixelsIncludingAlpha) {
    RgbaImage img = test_image(17, 11);
    img.pixels[3] = 0;
    img.pixels[7] = 128;
    MemoryWriter out;
    ASSERT_TRUE(encode_png(out, img));
    auto back = decode_png_memory(out.bytes());
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->width, 17u);
    EXPECT_EQ(back->height, 11u);
    EXPECT_EQ(back->pixels, img.pixels);
}

TEST(PngEncoder, EveryWriterFailureIsReported) {
    const RgbaImage img = test_image(64, 64);
    for (std::size_t limit : {std::size_t{0}, std::size_t{10}, std::size_t{100}}) {
        FailingWriter out(limit);
        auto s = encode_png(out, img);
        ASSERT_FALSE(s) << limit;
        EXPECT_EQ(s.error(), "No space left on device");
    }
    FailingWriter flush_fails(SIZE_MAX);
    flush_fails.fail_flush = true;
    auto s = encode_png(flush_fails, img);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error(), "flush refused");

    RgbaImage broken = img;
    broken.pixels.pop_back();
    MemoryWriter out;
    EXPECT_FALSE(encode_png(out, broken));
    EXPECT_FALSE(encode_png(out, RgbaImage{}));
}

TEST(BufferedFileWriter, FullDiskIsAnErrorOnWriteOrClose) {
    auto writer = BufferedFileWriter::create("/dev/full");
    ASSERT_TRUE(writer) << writer.error();
    const RgbaImage img = test_image(64, 64);
    Status encoded = encode_png(**writer, img);
    Status closed = (*writer)->close();
    EXPECT_FALSE(encoded && closed);
    EXPECT_THAT(encoded ? closed.error() : encoded.error(), HasSubstr("No space left on device"));

    // Less than one buffer: nothing reaches the file before close.
    auto small = BufferedFileWriter::create("/dev/full");
    ASSERT_TRUE(small);
    const std::uint8_t byte = 1;
    EXPECT_TRUE((*small)->write(&byte, 1));
    auto s = (*small)->close();
    ASSERT_FALSE(s);
    EXPECT_THAT(s.error(), HasSubstr("No space left on device"));
}

TEST(BufferedFileWriter, TruncatesAndUsesTheUmask) {
    TempDir tmp;
    tmp.write("f", std::string(100000, 'x'));
    const mode_t old = ::umask(022);
    auto w = BufferedFileWriter::create(tmp.sub("f"));
    ASSERT_TRUE(w);
    std::vector<std::uint8_t> data(20000, 7);
    ASSERT_TRUE((*w)->write(data.data(), 3));
    ASSERT_TRUE((*w)->write(data.data(), data.size()));
    ASSERT_TRUE((*w)->close());
    auto fresh = BufferedFileWriter::create(tmp.sub("new"));
    ASSERT_TRUE(fresh);
    ASSERT_TRUE((*fresh)->close());
    ::umask(old);
    EXPECT_EQ(std::filesystem::file_size(tmp.sub("f")), 20003u);
    struct stat st {};
    ASSERT_EQ(::stat(tmp.sub("new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_FALSE(BufferedFileWriter::create(tmp.sub("no/such/dir/f")));
}

TEST(CaptureAndSave, AFolderFullOfTheSecondsNamesIsAClearError) {
    TempDir tmp;
    Log log;
    FakeCapture capture(log);
    FakeClock clock(log);
    const std::string stem = tmp.sub("Orvanta_2026-03-07T14-05-09");
    tmp.write("Orvanta_2026-03-07T14-05-09.png", "older");
    for (int n = 2; n <= 100; ++n) tmp.write(fmt::format("Orvanta_2026-03-07T14-05-09-{}.png", n), "older");
    auto r = capture_and_save_screenshot({tmp.str(), false}, capture, clock);
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error(), HasSubstr("Orvanta_2026-03-07T14-05-09.png and the 99 names after it are taken"));
    EXPECT_FALSE(std::filesystem::exists(stem + "-101.png"));
    EXPECT_EQ(read_file(stem + ".png"), "older");
}

// A tmpfs of a few KiB in a mount namespace of this test's own: the disk
// really fills while the picture is written.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::string& dir) {
        if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0) return;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
        mounted_ = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=16k") == 0;
        if (mounted_) dir_ = dir;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    bool mounted_ = false;
    std::string dir_;
};

RgbaImage noise_image(std::uint32_t w, std::uint32_t h) {
    RgbaImage img;
    img.width = w;
    img.height = h;
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < std::size_t{w} * h * 4; ++i) {
        x = x * 1103515245u + 12345u;
        img.pixels.push_back(static_cast<std::uint8_t>(x >> 16));
    }
    return img;
}

TEST(CaptureAndSave, AFullDiskLeavesNoPartOfThePicture) {
    TempDir tmp;
    const std::string disk = tmp.sub("disk");
    std::filesystem::create_directory(disk);
    SmallFileSystem small(disk);
    if (!small.mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
    for (std::uint32_t side : {std::uint32_t{16}, std::uint32_t{256}}) {
        Log log;
        FakeCapture capture(log);
        FakeClock clock(log);
        capture.image = noise_image(side, side);
        auto r = capture_and_save_screenshot({disk, false}, capture, clock);
        if (side == 16) {
            // A small picture fits: the disk itself works.
            ASSERT_TRUE(r) << r.error();
            std::filesystem::remove(*r);
            continue;
        }
        ASSERT_FALSE(r);
        EXPECT_THAT(r.error(), HasSubstr("No space left on device"));
        EXPECT_TRUE(std::filesystem::is_empty(disk)) << "the partial file was removed";
    }
}

// ---------------------------------------------------------------- pixel conversions

TEST(ZPixmap, ConvertsDepthsByteOrdersAndRowPadding) {
    // 3 x 2 pixels: red, green, blue / white, black, a mid grey.
    const std::uint8_t rgb[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}, {0x84, 0x82, 0x84}};
    struct Case {
        const char* what;
        ZPixmapLayout layout;
        std::size_t stride;
    } cases[] = {
        {"32 bpp lsb", {32, 32, false, 0xff0000, 0x00ff00, 0x0000ff}, 12},
        {"32 bpp msb", {32, 32, true, 0xff0000, 0x00ff00, 0x0000ff}, 12},
        {"32 bpp bgr masks", {32, 32, false, 0x0000ff, 0x00ff00, 0xff0000}, 12},
        {"24 bpp padded", {24, 32, false, 0xff0000, 0x00ff00, 0x0000ff}, 12},
        {"16 bpp 565 padded", {16, 32, false, 0xf800, 0x07e0, 0x001f}, 8},
        {"16 bpp 565 msb", {16, 32, true, 0xf800, 0x07e0, 0x001f}, 8},
    };
    for (const auto& c : cases) {
        const unsigned bytes = c.layout.bits_per_pixel / 8;
        std::vector<std::uint8_t> data(c.stride * 2, 0xAB);  // padding holds junk
        for (int i = 0; i < 6; ++i) {
            const auto scale = [](std::uint8_t v, std::uint32_t mask) {
                const int shift = __builtin_ctz(mask);
                const std::uint32_t max = mask >> shift;
                return ((static_cast<std::uint32_t>(v) * max + 127) / 255) << shift;
            };
            std::uint32_t px = scale(rgb[i][0], c.layout.red_mask) | scale(rgb[i][1], c.layout.green_mask) |
                               scale(rgb[i][2], c.layout.blue_mask);
            if (bytes == 4) px |= 0x5A000000;  // junk in the unused byte
            std::uint8_t* p = data.data() + (i / 3) * c.stride + (i % 3) * bytes;
            for (unsigned b = 0; b < bytes; ++b) {
                const unsigned shift = 8 * (c.layout.msb_first ? bytes - 1 - b : b);
                p[b] = static_cast<std::uint8_t>(px >> shift);
            }
        }
        auto img = convert_zpixmap(data.data(), data.size(), 3, 2, c.layout);
        ASSERT_TRUE(img) << c.what << ": " << img.error();
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(img->pixels[i * 4 + 0], rgb[i][0]) << c.what << " pixel " << i;
            EXPECT_EQ(img->pixels[i * 4 + 1], rgb[i][1]) << c.what << " pixel " << i;
            EXPECT_EQ(img->pixels[i * 4 + 2], rgb[i][2]) << c.what << " pixel " << i;
            EXPECT_EQ(img->pixels[i * 4 + 3], 255) << c.what << " pixel " << i;
        }
    }
}

TEST(ZPixmap, ShortDataAndOddPixelSizesAreErrors) {
    std::vector<std::uint8_t> data(10);
    EXPECT_FALSE(convert_zpixmap(data.data(), data.size(), 3, 1, ZPixmapLayout{}));
    ZPixmapLayout four_bits;
    four_bits.bits_per_pixel = 4;
    auto r = convert_zpixmap(data.data(), data.size(), 2, 1, four_bits);
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error(), HasSubstr("Unsupported screen pixel format"));
}

TEST(ShmFrame, ConvertsEveryOfferedFormatAndFlips) {
    struct Case {
        std::uint32_t format;
        unsigned bpp;
        std::array<int, 3> at;  // byte offsets of red, green, blue
    } cases[] = {
        {WL_SHM_FORMAT_XRGB8888, 4, {2, 1, 0}}, {WL_SHM_FORMAT_ARGB8888, 4, {2, 1, 0}},
        {WL_SHM_FORMAT_XBGR8888, 4, {0, 1, 2}}, {WL_SHM_FORMAT_ABGR8888, 4, {0, 1, 2}},
        {WL_SHM_FORMAT_RGBX8888, 4, {3, 2, 1}}, {WL_SHM_FORMAT_BGRX8888, 4, {1, 2, 3}},
        {WL_SHM_FORMAT_RGB888, 3, {2, 1, 0}},   {WL_SHM_FORMAT_BGR888, 3, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        for (bool invert : {false, true}) {
            const std::uint32_t w = 3, h = 2, stride = w * c.bpp + 5;
            std::vector<std::uint8_t> data(stride * h, 0x11);
            for (std::uint32_t y = 0; y < h; ++y) {
                for (std::uint32_t x = 0; x < w; ++x) {
                    std::uint8_t* p = data.data() + y * stride + x * c.bpp;
                    p[c.at[0]] = static_cast<std::uint8_t>(10 + x);
                    p[c.at[1]] = static_cast<std::uint8_t>(20 + y);
                    p[c.at[2]] = 30;
                }
            }
            auto img = convert_shm_frame(data.data(), data.size(), c.format, w, h, stride, invert);
            ASSERT_TRUE(img) << c.format;
            for (std::uint32_t y = 0; y < h; ++y) {
                const std::uint32_t src_y = invert ? h - 1 - y : y;
                for (std::uint32_t x = 0; x < w; ++x) {
                    const std::uint8_t* px = img->pixels.data() + (y * w + x) * 4;
                    EXPECT_EQ(px[0], 10 + x) << c.format;
                    EXPECT_EQ(px[1], 20 + src_y) << c.format;
                    EXPECT_EQ(px[2], 30) << c.format;
                    EXPECT_EQ(px[3], 255) << c.format;
                }
            }
        }
    }
    std::vector<std::uint8_t> data(64);
    EXPECT_FALSE(convert_shm_frame(data.data(), data.size(), WL_SHM_FORMAT_XRGB2101010, 2, 2, 8, false));
    EXPECT_FALSE(convert_shm_frame(data.data(), data.size(), WL_SHM_FORMAT_XRGB8888, 4, 2, 8, false));
    EXPECT_FALSE(convert_shm_frame(data.data(), data.size(), WL_SHM_FORMAT_XRGB8888, 4, 5, 16, false));
}

TEST(CropToMonitor, CutsOnlyWhenThePictureMatchesTheMonitorsBox) {
    const RgbaImage whole = test_image(9, 4);
    const std::vector<MonitorArea> monitors{MonitorArea{"a", 0, 0, 5, 3, true}, MonitorArea{"b", 5, 0, 4, 4, false}};
    const RgbaImage right = crop_to_monitor(whole, monitors, monitors[1]);
    ASSERT_EQ(right.width, 4u);
    ASSERT_EQ(right.height, 4u);
    EXPECT_EQ(right.pixels[0], whole.pixels[5 * 4]);
    EXPECT_EQ(right.pixels[(3 * 4 + 3) * 4 + 1], whole.pixels[(3 * 9 + 8) * 4 + 1]);
    EXPECT_EQ(crop_to_monitor(whole, {monitors[0]}, monitors[0]).width, 9u);
    const RgbaImage scaled = test_image(18, 8);
    EXPECT_EQ(crop_to_monitor(scaled, monitors, monitors[0]).width, 18u);
}

TEST(CaptureChoice, WaylandOnlyWhenTheSessionSaysSo) {
    struct Case {
        const char* session;
        const char* display;
        bool wayland;
    } cases[] = {
        {"wayland", "", true},     {"x11", "wayland-0", true}, {"", "WAYLAND-1", true},
        {"Wayland", "", false},    {"x11", "", false},         {"tty", "/run/user/1000/wl", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wants_wayland_capture(c.session, c.display), c.wayland) << c.session << " " << c.display;
    }
}

TEST(X11Capture, NoServerGivesTheConnectionError) {
    X11Capture capture(":4711");
    auto monitors = capture.list_monitors();
    ASSERT_FALSE(monitors);
    EXPECT_EQ(monitors.error(), "Could not connect to the X server :4711");
    EXPECT_FALSE(capture.capture_monitor(MonitorArea{"x", 0, 0, 1, 1, true}));
}

}  // namespace
}  // namespace orvanta
