// The single-instance handover on a private session bus (dbus-run-session).
#include "lib/single_instance.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "tray/tray_fakes.hpp"

namespace orvanta {
namespace {

using namespace std::chrono_literals;

struct Handover {
    std::vector<std::string> args;
    std::string cwd;
};

class Inbox {
public:
    SecondInstanceCallback callback() {
        return [this](std::vector<std::string> args, std::string cwd) {
            std::lock_guard lock(mutex_);
            received_.push_back({std::move(args), std::move(cwd)});
            changed_.notify_all();
        };
    }
    std::vector<Handover> wait_for(std::size_t count, std::chrono::milliseconds limit = 5s) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return received_.size() >= count; });
        return received_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Handover> received_;
};

class SingleInstanceBus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under dbus-run-session";
    }
};

TEST_F(SingleInstanceBus, ASecondLaunchFindsTheFirstAndHandsOverItsArguments) {
    Inbox first_inbox;
    SingleInstance first(first_inbox.callback());
    ASSERT_EQ(first.claim({"orvanta"}, "/"), SingleInstance::Claim::first);
    first.serve();

    Inbox second_inbox;
    SingleInstance second(second_inbox.callback());
    EXPECT_EQ(second.claim({"orvanta", "--ignored", "ü"}, "/tmp/somewhere"), SingleInstance::Claim::handed_over);

    auto received = first_inbox.wait_for(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].args, (std::vector<std::string>{"orvanta", "--ignored", "ü"}));
    EXPECT_EQ(received[0].cwd, "/tmp/somewhere");
    EXPECT_TRUE(second_inbox.wait_for(1, 100ms).empty());
}

// A launch right after the first one claimed the name, before it serves,
// waits for the answer instead of failing or starting a second overlay.
TEST_F(SingleInstanceBus, ACallBeforeServingIsAnsweredOnceServingStarts) {
    Inbox inbox;
    SingleInstance first(inbox.callback());
    ASSERT_EQ(first.claim({"orvanta"}, "/"), SingleInstance::Claim::first);

    std::thread late_server([&] {
        std::this_thread::sleep_for(300ms);
        first.serve();
    });
    SingleInstance second(nullptr);
    EXPECT_EQ(second.claim({"orvanta"}, "/"), SingleInstance::Claim::handed_over);
    late_server.join();
    EXPECT_EQ(inbox.wait_for(1).size(), 1u);
}

TEST_F(SingleInstanceBus, TheNameIsFreeAgainOnceTheFirstInstanceIsGone) {
    {
        SingleInstance first(nullptr);
        ASSERT_EQ(first.claim({}, "/"), SingleInstance::Claim::first);
        first.serve();
    }
    Inbox inbox;
    SingleInstance next(inbox.callback());
    EXPECT_EQ(next.claim({}, "/"), SingleInstance::Claim::first);
}

TEST(SingleInstanceNoBus, WithoutASessionBusTheProgramJustStarts) {
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string restore = saved ? saved : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvanta-test-bus", 1);
    SingleInstance alone(nullptr);
    EXPECT_EQ(alone.claim({}, "/"), SingleInstance::Claim::no_bus);
    if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", restore.c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(OnSecondInstance, ShowsAndFocusesTheOverlay) {
    testing::StateWithSettings fixture;
    testing::FakeWindowHost windows;
    fixture.state.main_window_visible.set(false);
    on_second_instance(windows, &fixture.state, {"orvanta", "--whatever"}, "/");
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"show:main", "focus:main"}));
    EXPECT_TRUE(fixture.state.main_window_visible.get());

    windows.failing["focus:main"] = "no focus";  // dropped
    on_second_instance(windows, &fixture.state, {}, "");
    EXPECT_TRUE(windows.errors.empty());
}

}  // namespace
}  // namespace orvanta
