#include "lib/settings_location.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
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
    fs::path legacy = root / "br.kelbrin.orvanta.legacy" / "settings.json";
    write(legacy, "{\"theme\":\"light\"}");
    EXPECT_TRUE(copy_legacy_settings(location));
    EXPECT_EQ(read(location.settings_path), "{\"theme\":\"light\"}");
    EXPECT_TRUE(fs::exists(legacy));

    write(legacy, "{\"theme\":\"dark\"}");
    EXPECT_FALSE(copy_legacy_settings(location));
    EXPECT_EQ(read(location.settings_path), "{\"theme\":\"light\"}");
}

TEST_F(LegacyCopy, NotIntoAFolderEveryUserMayWrite) {
    write(root / "br.kelbrin.orvanta.legacy" / "settings.json", "{\"theme\":\"light\"}");
    fs::create_directory(location.config_dir);
    fs::permissions(location.config_dir, fs::perms::all);
    EXPECT_FALSE(copy_legacy_settings(location));
    EXPECT_FALSE(fs::exists(location.settings_path));
}

TEST_F(LegacyCopy, NothingToCopy) {
    EXPECT_FALSE(copy_legacy_settings(location));
    EXPECT_FALSE(fs::exists(location.config_dir));
}

}  // namespace
}  // namespace orvanta
