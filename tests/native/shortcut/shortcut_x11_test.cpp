// The X grab against a real (virtual) X server, with real key events from
// xdotool and a second X client of the test's own.
#include "lib/shortcut_x11.hpp"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace orvanta {
namespace {

using namespace std::chrono_literals;

struct Seen {
    std::string accelerator;
    KeyState state;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
    *out << seen.accelerator << (seen.state == KeyState::pressed ? " pressed" : " released");
}

class Recorder {
public:
    ShortcutHandler handler() {
        return [this](const std::string& accelerator, KeyState state) {
            std::lock_guard lock(mutex_);
            seen_.push_back({accelerator, state});
            changed_.notify_all();
        };
    }
    // Waits for `count` deliveries, then a little longer so that extra
    // ones (a flicker) would be caught too.
    std::vector<Seen> wait_for(std::size_t count, std::chrono::milliseconds limit = 5s) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return seen_.size() >= count; });
        lock.unlock();
        std::this_thread::sleep_for(300ms);
        lock.lock();
        return seen_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        seen_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Seen> seen_;
};

void xdotool(const std::string& args) {
    std::string command = "xdotool " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Another program on the same X server.
class OtherClient {
public:
    OtherClient() {
        connection_ = xcb_connect(nullptr, nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        symbols_ = xcb_key_symbols_alloc(connection_);
    }
    ~OtherClient() {
        xcb_key_symbols_free(symbols_);
        xcb_disconnect(connection_);
    }
    bool grab(xcb_keysym_t keysym, std::uint16_t modifiers) {
        xcb_void_cookie_t cookie = xcb_grab_key_checked(connection_, 1, root_, modifiers, keycode(keysym),
                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
        std::free(error);
        return error == nullptr;
    }
    void ungrab(xcb_keysym_t keysym, std::uint16_t modifiers) {
        xcb_ungrab_key(connection_, keycode(keysym), root_, modifiers);
        xcb_flush(connection_);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    xcb_keycode_t keycode(xcb_keysym_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym);
        xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    }
    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_key_symbols_t* symbols_;
};

constexpr std::uint16_t kControlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
constexpr std::uint16_t kControlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;

// The server's keyboard map as it was, put back when the test ends.
class SavedKeymap {
public:
    SavedKeymap() {
        char name[] = "/tmp/orvanta-keymap-XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        file_ = name;
        saved_ = std::system(("xkbcomp -w0 \"$DISPLAY\" " + file_).c_str()) == 0;
    }
    ~SavedKeymap() {
        if (saved_) (void)!std::system(("xkbcomp -w0 " + file_ + " \"$DISPLAY\" 2>/dev/null").c_str());
        std::remove(file_.c_str());
    }
    bool saved() const { return saved_; }

private:
    std::string file_;
    bool saved_ = false;
};

class X11Shortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X server (run under xvfb-run)";
        service_ = std::make_unique<X11GlobalShortcuts>(recorder_.handler());
        ASSERT_TRUE(service_->connected());
    }
    Recorder recorder_;
    std::unique_ptr<X11GlobalShortcuts> service_;
};

TEST_F(X11Shortcuts, AFreeCombinationIsGrabbedAndReportsItsPressAndRelease) {
    ASSERT_TRUE(service_->register_shortcut("CmdOrCtrl+Shift+D").ok());
    EXPECT_TRUE(service_->is_registered("Control+Shift+D"));
    EXPECT_FALSE(service_->is_registered("Control+D"));
    EXPECT_FALSE(service_->is_registered("not a shortcut"));

    xdotool("key ctrl+shift+d");
    EXPECT_EQ(recorder_.wait_for(2), (std::vector<Seen>{{"CmdOrCtrl+Shift+D", KeyState::pressed},
                                                       {"CmdOrCtrl+Shift+D", KeyState::released}}));
    recorder_.clear();
    xdotool("key ctrl+d shift+d");  // other combinations are not ours
    EXPECT_TRUE(recorder_.wait_for(1, 500ms).empty());
}

TEST_F(X11Shortcuts, AHeldCombinationIsOnePress) {
    ASSERT_TRUE(service_->register_shortcut("Control+Shift+D").ok());
    xdotool("keydown ctrl+shift+d sleep 1.5 keyup ctrl+shift+d");
    EXPECT_EQ(recorder_.wait_for(2), (std::vector<Seen>{{"Control+Shift+D", KeyState::pressed},
                                                       {"Control+Shift+D", KeyState::released}}));

    // Modifiers let go before the key still end the press, so the next one
    // counts again.
    recorder_.clear();
    xdotool("keydown ctrl+shift+d keyup shift keyup ctrl keyup d");
    xdotool("key ctrl+shift+d");
    EXPECT_EQ(recorder_.wait_for(4), (std::vector<Seen>{{"Control+Shift+D", KeyState::pressed},
                                                       {"Control+Shift+D", KeyState::released},
                                                       {"Control+Shift+D", KeyState::pressed},
                                                       {"Control+Shift+D", KeyState::released}}));
}

TEST_F(X11Shortcuts, CapsLockAndNumLockDoNotDefeatTheGrab) {
    ASSERT_TRUE(service_->register_shortcut("Control+Alt+M").ok());
    xdotool("key Caps_Lock");
    xdotool("key ctrl+alt+m");
    xdotool("key Num_Lock");
    xdotool("key ctrl+alt+m");
    xdotool("key Caps_Lock");
    xdotool("key ctrl+alt+m");
    xdotool("key Num_Lock");
    auto seen = recorder_.wait_for(6);
    ASSERT_EQ(seen.size(), 6u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].state, i % 2 == 0 ? KeyState::pressed : KeyState::released) << i;
    }
}

TEST_F(X11Shortcuts, ACombinationHeldByAnotherClientFailsAndLeavesNoGrabBehind) {
    OtherClient other;
    ASSERT_TRUE(other.grab('k', kControlAlt));

    Status taken = service_->register_shortcut("Control+Alt+K");
    ASSERT_FALSE(taken.ok());
    EXPECT_NE(taken.error().find("another program"), std::string::npos) << taken.error();
    EXPECT_FALSE(service_->is_registered("Control+Alt+K"));
    // The CapsLock variant was free and may have been granted for a moment;
    // it must have been given back.
    EXPECT_TRUE(other.grab('k', kControlAlt | XCB_MOD_MASK_LOCK));
    other.ungrab('k', kControlAlt | XCB_MOD_MASK_LOCK);

    other.ungrab('k', kControlAlt);
    EXPECT_TRUE(service_->register_shortcut("Control+Alt+K").ok());
}

TEST_F(X11Shortcuts, UnregisteringGivesTheKeysBack) {
    OtherClient other;
    ASSERT_TRUE(service_->register_shortcut("Control+Alt+J").ok());
    EXPECT_FALSE(service_->register_shortcut("Ctrl+Option+j").ok());  // the same combination again
    EXPECT_FALSE(other.grab('j', kControlAlt));
    ASSERT_TRUE(service_->unregister_shortcut("ctrl+alt+j").ok());
    EXPECT_FALSE(service_->is_registered("Control+Alt+J"));
    EXPECT_TRUE(other.grab('j', kControlAlt));
    other.ungrab('j', kControlAlt);
    EXPECT_FALSE(service_->unregister_shortcut("Control+Alt+J").ok());

    ASSERT_TRUE(service_->register_shortcut("Control+Alt+J").ok());
    ASSERT_TRUE(service_->register_shortcut("Control+Alt+L").ok());
    ASSERT_TRUE(service_->unregister_all().ok());
    EXPECT_TRUE(other.grab('j', kControlAlt));
    EXPECT_TRUE(other.grab('l', kControlAlt));
    xdotool("key ctrl+alt+j");
    EXPECT_TRUE(recorder_.wait_for(1, 500ms).empty());
}

// Waits until the combination is ours on its key: another client can no
// longer grab it.
bool grabbed_by_us(xcb_keysym_t keysym, std::uint16_t modifiers) {
    for (int i = 0; i < 50; ++i) {
        OtherClient other;
        if (!other.grab(keysym, modifiers)) return true;
        other.ungrab(keysym, modifiers);
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// After a change of the keyboard map the key of the combination may sit on
// another key code; the grab must follow it there.
TEST_F(X11Shortcuts, TheGrabFollowsItsKeyThroughAKeymapChange) {
    struct Change {
        const char* what;
        const char* command;
    };
    for (const Change& change : {Change{"a keysym moved by xmodmap", "xmodmap -e 'keycode 40 = a A' -e 'keycode 38 = d D'"},
                                 Change{"another layout", "setxkbmap -layout us -variant dvorak"}}) {
        SCOPED_TRACE(change.what);
        SavedKeymap saved;
        ASSERT_TRUE(saved.saved());
        ASSERT_TRUE(service_->register_shortcut("Control+Shift+D").ok());
        ASSERT_EQ(std::system(change.command), 0) << change.command;
        EXPECT_TRUE(grabbed_by_us('d', kControlShift)) << "the grab stayed on the old key code";
        recorder_.clear();
        xdotool("key ctrl+shift+d");
        EXPECT_EQ(recorder_.wait_for(2), (std::vector<Seen>{{"Control+Shift+D", KeyState::pressed},
                                                           {"Control+Shift+D", KeyState::released}}));
        ASSERT_TRUE(service_->unregister_all().ok());
    }
}

// A Cyrillic layout has no key for D; the user switches to one that has.
TEST_F(X11Shortcuts, ACombinationWithoutAKeyIsGrabbedOnceALayoutHasIt) {
    SavedKeymap saved;
    ASSERT_TRUE(saved.saved());
    ASSERT_EQ(std::system("setxkbmap -layout ru"), 0);
    EXPECT_TRUE(service_->register_shortcut("Control+Shift+D").ok());
    EXPECT_TRUE(service_->is_registered("Control+Shift+D"));
    ASSERT_EQ(std::system("setxkbmap -layout us"), 0);
    EXPECT_TRUE(grabbed_by_us('d', kControlShift)) << "not grabbed after the switch";
    xdotool("key ctrl+shift+d");
    EXPECT_EQ(recorder_.wait_for(2), (std::vector<Seen>{{"Control+Shift+D", KeyState::pressed},
                                                       {"Control+Shift+D", KeyState::released}}));
}

TEST_F(X11Shortcuts, DestroyingTheServiceReleasesItsGrabs) {
    ASSERT_TRUE(service_->register_shortcut("Control+Alt+H").ok());
    service_.reset();
    OtherClient other;
    EXPECT_TRUE(other.grab('h', kControlAlt));
}

TEST_F(X11Shortcuts, AnUnparsableTextIsRefused) {
    EXPECT_FALSE(service_->register_shortcut("Control+").ok());
    EXPECT_FALSE(service_->register_shortcut("").ok());
}

TEST(X11ShortcutsWithoutServer, EveryRegistrationFails) {
    Recorder recorder;
    X11GlobalShortcuts service(recorder.handler(), ":4095");
    EXPECT_FALSE(service.connected());
    Status result = service.register_shortcut("Control+Shift+D");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "no connection to the X server");
    EXPECT_FALSE(service.is_registered("Control+Shift+D"));
    EXPECT_TRUE(service.unregister_all().ok());
}

}  // namespace
}  // namespace orvanta
