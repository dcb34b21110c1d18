#include "context/page_capability.hpp"

#include <gtest/gtest.h>

namespace orvanta::context {
namespace {

const PageCapability kCapability = make_page_capability("orvanta://localhost");

TEST(PageCapabilityTest, GrantsForOurWindowsOnOurOrigin) {
    const struct {
        ShellOperation operation;
        bool allowed;
    } cases[] = {
        {{"window", "show"}, true},
        {{"window", "set_focus"}, true},
        {{"window", "toggle_maximize"}, true},
        {{"window", "is_visible"}, true},
        {{"window", "scale_factor"}, true},
        {{"window", "hide"}, false},
        {{"window", "close"}, false},
        {{"window", "set_position"}, false},
        {{"window", "set_size"}, false},
        {{"window", "minimize"}, false},
        {{"window", "hide", true}, false},  // no area defaults for windows
        {{"event", "listen"}, true},
        {{"event", "unlisten"}, true},
        {{"event", "emit_to"}, true},
        {{"webview", "toggle_devtools"}, true},
        {{"webview", "set_size"}, false},
        {{"app", "version"}, true},
        {{"app", "exit"}, false},
        {{"tray", "set_tooltip", true}, true},
        {{"tray", "set_tooltip", false}, false},
        {{"image", "from_bytes", true}, true},
        {{"autostart", "enable"}, true},
        {{"dialog", "save"}, true},
        {{"dialog", "ask"}, false},
        {{"opener", "open_url"}, true},
        {{"opener", "open_path"}, false},
        {{"global_shortcut", "register"}, false},
        {{"global_shortcut", "register", true}, false},
        {{"default", "default", true}, false},
    };
    for (const auto& c : cases) {
        for (std::string_view window : {"main", "settings"}) {
            EXPECT_EQ(kCapability.allows(window, "orvanta://localhost", c.operation), c.allowed)
                << window << " " << c.operation.area << ":" << c.operation.name;
        }
    }
}

TEST(PageCapabilityTest, OnlyTheSettingsWindowMayBeDraggedByItsPage) {
    const ShellOperation drag{"window", "start_dragging"};
    EXPECT_TRUE(kCapability.allows("settings", "orvanta://localhost", drag));
    EXPECT_FALSE(kCapability.allows("main", "orvanta://localhost", drag));
    EXPECT_FALSE(kCapability.allows("settings", "https://example.com", drag));
}

// The overlay may let input through when it has nothing to show; the
// settings window, which always has a page, never.
TEST(PageCapabilityTest, OnlyTheOverlayMayLetInputThrough) {
    const ShellOperation ignore{"window", "set_ignore_cursor_events"};
    EXPECT_TRUE(kCapability.allows("main", "orvanta://localhost", ignore));
    EXPECT_FALSE(kCapability.allows("settings", "orvanta://localhost", ignore));
    EXPECT_FALSE(kCapability.allows("main", "https://example.com", ignore));
}

TEST(PageCapabilityTest, OtherWindowsAndOriginsMayCallNothing) {
    const ShellOperation show{"window", "show"};
    EXPECT_FALSE(kCapability.allows("other", "orvanta://localhost", show));
    EXPECT_FALSE(kCapability.allows("", "orvanta://localhost", show));
    EXPECT_FALSE(kCapability.allows("Main", "orvanta://localhost", show));
    for (std::string_view origin : {"https://example.com", "orvanta://localhost.evil", "http://localhost", "", "null"}) {
        EXPECT_FALSE(kCapability.allows("main", origin, show)) << origin;
        EXPECT_FALSE(kCapability.allows("main", origin, {"event", "listen"})) << origin;
    }
}

TEST(PageCapabilityTest, UrlOpenerPatterns) {
    const struct {
        std::string_view url;
        bool allowed;
    } cases[] = {
        {"https://orvanta.invalid/download", true}, {"http://example.com", true}, {"mailto:someone@example.com", true},
        {"tel:+5511999999999", true},              {"https://", true},           {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},            {"ftp://example.com", false},  {" https://example.com", false},
        {"orvanta://localhost/app.html", false},   {"", false},                   {"httpx://example.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(kCapability.allows_url(c.url), c.allowed) << c.url;
}

TEST(GlobMatchTest, StarMatchesAnyRun) {
    EXPECT_TRUE(glob_match("*", ""));
    EXPECT_TRUE(glob_match("a*c", "abbbc"));
    EXPECT_TRUE(glob_match("a*b*c", "axxbyybzc"));
    EXPECT_TRUE(glob_match("**", "x"));
    EXPECT_FALSE(glob_match("a*c", "abcd"));
    EXPECT_FALSE(glob_match("", "a"));
    EXPECT_FALSE(glob_match("abc", "ab"));
}

}  // namespace
}  // namespace orvanta::context
