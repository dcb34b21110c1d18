#include "lib/settings_location.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orvanta {
namespace {

EnvLookup env_of(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(SettingsLocation, Table) {
    struct Case {
        std::map<std::string, std::string> env;
        std::optional<std::string> passwd_home;
        std::string expected;
        bool fallback;
    };
    const Case cases[] = {
        {{{"XDG_CONFIG_HOME", "/x/cfg"}, {"HOME", "/home/a"}}, std::nullopt, "/x/cfg/br.kelbrin.orvanta/settings.json", false},
        {{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/a"}}, std::nullopt, "/home/a/.config/br.kelbrin.orvanta/settings.json", false},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/a"}}, std::nullopt, "/home/a/.config/br.kelbrin.orvanta/settings.json", false},
        {{}, std::string("/home/pw"), "/home/pw/.config/br.kelbrin.orvanta/settings.json", false},
        {{{"TMPDIR", "/var/tmp"}}, std::nullopt, "/var/tmp/orvanta/settings.json", true},
        {{}, std::nullopt, "/tmp/orvanta/settings.json", true},
    };
    for (const Case& c : cases) {
        SettingsLocation location = locate_settings(env_of(c.env), c.passwd_home);
        EXPECT_EQ(location.settings_path.string(), c.expected);
        EXPECT_EQ(location.is_fallback, c.fallback);
    }
}

class LegacyCopy : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("orvanta-legacy-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "br.kelbrin.orvanta.legacy");
        location = SettingsLocation{};
        location.config_dir = root / "br.kelbrin.orvanta";
        location.settings_path = location.config_dir / "settings.json";
    }
    void TearDown() override { fs::remove_all(root); }
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path root;
    SettingsLocation location;
};

TEST_F(LegacyCopy, CopiesOnceAndLeavesTheLegacyFile) {
    for (bool fallback : {false, true}) {
        TearDown();
        SetUp();
        if (fallback) {
            location.config_dir = root / "orvanta";
            location.settings_path = location.config_dir / "settings.json";
            location.is_fallback = true;
        }
        fs::path legacy = root / "br.kelbrin.orvanta.legacy" / "settings.json";
        write(legacy, "{\"theme\":\"light\"}");
        fs::permissions(legacy, fs::perms::owner_read | fs::perms::owner_write);
        // The folder it makes is the user's alone even under umask 000, so
        // the copy is not refused for a folder open to all that it made itself.
        const mode_t old_mask = ::umask(0);
        const bool copied = copy_legacy_settings(location);
        ::umask(old_mask);
        EXPECT_TRUE(copied) << fallback;
        EXPECT_EQ(fs::status(location.config_dir).permissions(), fs::perms::owner_all) << fallback;
        EXPECT_EQ(read(location.settings_path), "{\"theme\":\"light\"}");
        EXPECT_EQ(fs::status(location.settings_path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(fs::exists(legacy));

        write(legacy, "{\"theme\":\"dark\"}");
        EXPECT_FALSE(copy_legacy_settings(location));
        EXPECT_EQ(read(location.settings_path), "{\"theme\":\"light\"}");
    }
}

TEST_F(LegacyCopy, NotIntoAFolderEveryUserMayWrite) {
    write(root / "br.kelbrin.orvanta.legacy" / "settings.json", "{\"theme\":\"light\"}");
    fs::create_directory(location.config_dir);
    fs::permissions(location.config_dir, fs::perms::all);
    EXPECT_FALSE(copy_legacy_settings(location));
    EXPECT_FALSE(fs::exists(location.settings_path));
}

// Another user may leave a legacy folder or file where we look (beside the
// fallback folder that is the shared temporary folder): only a folder and
// a file of our own that no other user may write to are copied.
TEST_F(LegacyCopy, NotFromAFolderOrFileThatIsNotOursAlone) {
    struct Case {
        const char* what;
        bool fallback;
        bool needs_root;
        std::function<void(const fs::path& folder, const fs::path& file)> plant;
    } cases[] = {
        {"a folder of another user, beside the fallback", true, true,
         [](const fs::path& folder, const fs::path&) { ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0); }},
        {"a folder of another user", false, true,
         [](const fs::path& folder, const fs::path&) { ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0); }},
        {"a file of another user", true, true,
         [](const fs::path&, const fs::path& file) { ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0); }},
        {"a link to a file of another user", false, true,
         [](const fs::path&, const fs::path& file) {
             const fs::path theirs = file.parent_path().parent_path() / "theirs.json";
             fs::rename(file, theirs);
             ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
             fs::create_symlink(theirs, file);
         }},
        {"a folder every user may write to", true, false,
         [](const fs::path& folder, const fs::path&) { fs::permissions(folder, fs::perms::all); }},
        {"a folder shared with the sticky bit", false, false,
         [](const fs::path& folder, const fs::path&) {
             fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
         }},
        {"a file every user may write to", false, false,
         [](const fs::path&, const fs::path& file) {
             fs::permissions(file, fs::perms::others_write, fs::perm_options::add);
         }},
    };
    for (const auto& c : cases) {
        if (c.needs_root && ::geteuid() != 0) continue;
        TearDown();
        SetUp();
        if (c.fallback) {
            location.config_dir = root / "orvanta";
            location.settings_path = location.config_dir / "settings.json";
            location.is_fallback = true;
        }
        const fs::path folder = root / "br.kelbrin.orvanta.legacy";
        const fs::path file = folder / "settings.json";
        write(file, R"({"screenshot_folder": "/theirs"})");
        c.plant(folder, file);
        EXPECT_FALSE(copy_legacy_settings(location)) << c.what;
        EXPECT_FALSE(fs::exists(location.settings_path)) << c.what;
    }
}

TEST_F(LegacyCopy, NothingToCopy) {
    EXPECT_FALSE(copy_legacy_settings(location));
    EXPECT_FALSE(fs::exists(location.config_dir));
}

}  // namespace
}  // namespace orvanta
