// Autostart entry, URL opener, system language and the font list rules.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "system/autostart.hpp"
#include "system/fonts.hpp"
#include "system/url_opener.hpp"
#include "temp_dir.hpp"

namespace orvanta {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a desktop does with the entry: key-file unescaping, then the Exec
// line split into arguments.
std::vector<std::string> exec_argv_of(const std::string& entry_text) {
    GKeyFile* kf = g_key_file_new();
    GError* error = nullptr;
    std::vector<std::string> argv;
    if (g_key_file_load_from_data(kf, entry_text.data(), entry_text.size(), G_KEY_FILE_NONE, &error)) {
        gchar* exec = g_key_file_get_string(kf, "Desktop Entry", "Exec", &error);
        if (exec) {
            // Field codes are expanded before splitting; "%%" is a literal "%".
            std::string expanded;
            for (const char* p = exec; *p; ++p) {
                if (p[0] == '%' && p[1] == '%') ++p;
                expanded += *p;
            }
            gint argc = 0;
            gchar** parts = nullptr;
            if (g_shell_parse_argv(expanded.c_str(), &argc, &parts, &error)) {
                for (gint i = 0; i < argc; ++i) argv.emplace_back(parts[i]);
                g_strfreev(parts);
            }
            g_free(exec);
        }
    }
    if (error) g_error_free(error);
    g_key_file_free(kf);
    return argv;
}

TEST(DesktopExec, QuotedPathsSurviveTheDesktopsParsing) {
    for (const std::string path : {"/usr/bin/orvanta", "/opt/My Apps/orvanta", "/home/u/$HOME/`x`/a\"b\\c",
                                   "/tmp/100%/orvanta", "/tmp/tab\there", "/tmp/line\nbreak", "/tmp/it's;&|<>~*?#()"}) {
        const std::string text = autostart_entry_text("Orvanta", path);
        EXPECT_THAT(exec_argv_of(text), ElementsAre(path)) << text;
    }
    EXPECT_EQ(desktop_exec_argument("/opt/My Apps/orvanta"), "\"/opt/My Apps/orvanta\"");
}

TEST(Autostart, EnableTwiceDisableAndDisableWhenAbsent) {
    TempDir tmp;
    XdgAutostart autostart(tmp.sub("config"), "Orvanta", "/opt/Orvanta App/orvanta");
    EXPECT_FALSE(autostart.is_enabled());
    ASSERT_TRUE(autostart.disable());  // nothing to remove is no error

    ASSERT_TRUE(autostart.enable());
    ASSERT_TRUE(autostart.enable());
    EXPECT_TRUE(autostart.is_enabled());
    EXPECT_EQ(autostart.entry_path(), tmp.sub("config/autostart/Orvanta.desktop"));
    const std::string text = read_file(autostart.entry_path());
    EXPECT_THAT(text, HasSubstr("[Desktop Entry]\nType=Application\n"));
    EXPECT_THAT(text, HasSubstr("\nExec=\"/opt/Orvanta App/orvanta\"\n"));
    EXPECT_THAT(exec_argv_of(text), ElementsAre("/opt/Orvanta App/orvanta"));
    // Written whole and renamed: no temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.sub("config/autostart")),
                            std::filesystem::directory_iterator()),
              1);

    ASSERT_TRUE(autostart.disable());
    EXPECT_FALSE(autostart.is_enabled());
    ASSERT_TRUE(autostart.disable());
}

// The session runs what the entry says as the user: under umask 000 neither
// the entry nor a folder made for it may be left writable by others.
TEST(Autostart, TheEntryAndItsNewFoldersAreOwnerOnlyWhateverTheUmask) {
    TempDir tmp;
    XdgAutostart autostart(tmp.sub("config"), "Orvanta", "/usr/bin/orvanta");
    const mode_t old = ::umask(0);
    auto enabled = autostart.enable();
    ::umask(old);
    ASSERT_TRUE(enabled) << enabled.error();
    struct Case {
        std::string path;
        mode_t mode;
    } made[] = {{tmp.sub("config"), 0700}, {tmp.sub("config/autostart"), 0700}, {autostart.entry_path(), 0600}};
    for (const auto& c : made) {
        struct stat st {};
        ASSERT_EQ(::lstat(c.path.c_str(), &st), 0) << c.path;
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.path;
    }
}

TEST(Autostart, FailuresCarryTheOperatingSystemText) {
    TempDir tmp;
    tmp.write("config", "a file where the folder should be");
    XdgAutostart blocked(tmp.sub("config"), "Orvanta", "/usr/bin/orvanta");
    auto enabled = blocked.enable();
    ASSERT_FALSE(enabled);
    EXPECT_THAT(enabled.error(), HasSubstr("Not a directory"));

    TempDir tmp2;
    std::filesystem::create_directories(tmp2.sub("config/autostart/Orvanta.desktop/inside"));
    XdgAutostart dir_in_the_way(tmp2.sub("config"), "Orvanta", "/usr/bin/orvanta");
    auto disabled = dir_in_the_way.disable();
    ASSERT_FALSE(disabled);
    EXPECT_THAT(disabled.error(), HasSubstr("Is a directory"));
    EXPECT_FALSE(dir_in_the_way.enable());
}

TEST(Autostart, RunningExecutableIsAnAbsolutePath) {
    auto exe = current_executable_path();
    ASSERT_TRUE(exe) << exe.error();
    EXPECT_EQ(exe->front(), '/');
    EXPECT_THAT(*exe, HasSubstr("desktop_services_test"));
}

TEST(UrlOpener, OnlyWebMailAndPhoneLinksReachTheLauncher) {
    struct Case {
        const char* url;
        bool launched;
    } cases[] = {
        {"https://orvanta.invalid/tutorials", true},
        {"HTTP://example.invalid", true},
        {"mailto:someone@example.invalid?subject=Hi", true},
        {"tel:+5511999999999", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"orvanta://localhost/app.html", false},
        {"smb://host/share", false},
        {"/usr/bin/xterm", false},
        {"https", false},
        {"", false},
        {" https://leading.space", false},
        {"ht tp://x", false},
        {"https-evil://x", false},
        {"//orvanta.invalid/path", false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> launched;
        auto status = open_external_url(c.url, [&](const std::string& url) {
            launched.push_back(url);
            return ok_status();
        });
        EXPECT_EQ(status.ok(), c.launched) << c.url;
        if (c.launched) {
            EXPECT_THAT(launched, ElementsAre(c.url));
        } else {
            EXPECT_TRUE(launched.empty()) << c.url;
            EXPECT_THAT(status.error(), HasSubstr("Refused to open")) << c.url;
        }
    }
    auto failed = open_external_url("https://x.invalid", [](const std::string&) -> Status {
        return make_error("No application is registered as handling this file");
    });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "No application is registered as handling this file");
}

// Some mail programs attach any local file a mailto: link names; a page link
// must not be able to send the user's files.
TEST(UrlOpener, MailLinksReachTheMailProgramWithoutAttachmentFields) {
    const struct {
        const char* url;
        const char* launched;
    } cases[] = {
        {"mailto:a@example.invalid?subject=Hi&attach=/etc/passwd&body=x", "mailto:a@example.invalid?subject=Hi&body=x"},
        {"mailto:a@example.invalid?attachment=file:///home/u/.ssh/id_rsa", "mailto:a@example.invalid"},
        {"MAILTO:a@example.invalid?ATTACH=/x&Attachment=/y&cc=b@example.invalid", "MAILTO:a@example.invalid?cc=b@example.invalid"},
        {"mailto:a@example.invalid?%61ttach=/x&subject=ok", "mailto:a@example.invalid?subject=ok"},
        {"mailto:a@example.invalid?attach", "mailto:a@example.invalid"},
        {"mailto:a@example.invalid?attached=1&attachments=2", "mailto:a@example.invalid?attached=1&attachments=2"},
        {"mailto:a@example.invalid?subject=attach%3D/x", "mailto:a@example.invalid?subject=attach%3D/x"},
        {"mailto:a@example.invalid", "mailto:a@example.invalid"},
        // Only mail links carry header fields.
        {"https://example.invalid/?attach=/etc/passwd", "https://example.invalid/?attach=/etc/passwd"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> launched;
        ASSERT_TRUE(open_external_url(c.url, [&](const std::string& url) {
            launched.push_back(url);
            return ok_status();
        }).ok());
        EXPECT_THAT(launched, ElementsAre(c.launched)) << c.url;
    }
}

TEST(FontFamilies, SortedByBytesOnceEachAndValidText) {
    EXPECT_THAT(finish_font_families({"Noto Sans", "DejaVu Sans", "noto mono", "Noto Sans", "", "Bad\xFF", "Zapf",
                                      "\xC3\x89lan", "DejaVu Sans"}),
                ElementsAre("DejaVu Sans", "Noto Sans", "Zapf", "noto mono", "\xC3\x89lan"));
}

TEST(FontFamilies, FallbackWhenNothingUsableWasFound) {
    const auto expected = ElementsAre("Arial", "Courier New", "Georgia", "Helvetica", "Impact", "Times New Roman",
                                      "Verdana");
    EXPECT_THAT(finish_font_families({}), expected);
    EXPECT_THAT(finish_font_families({"\xFE", ""}), expected);
}

}  // namespace
}  // namespace orvanta
