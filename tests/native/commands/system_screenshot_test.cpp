// The screenshot folder and the screenshot task, through the dispatcher:
// what is answered, what is stored, and in which order the overlay is told.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "commands/dispatcher.hpp"
#include "commands/fakes.hpp"
#include "settings/settings.hpp"
#include "settings/temp_folder.hpp"

namespace orvanta::commands {
namespace {

using nlohmann::json;
using settings::testing::read_text;
using settings::testing::TempFolder;
using settings::testing::write_text;

class ScreenshotCommandTest : public ::testing::Test {
protected:
    ScreenshotCommandTest() { app.state.settings_path = folder / "settings.json"; }

    std::shared_ptr<fakes::ReplyLog> call(std::string_view name, std::string_view args = "{}") {
        auto [reply, log] = fakes::make_reply();
        dispatch_call(app.ctx, name, args, std::move(reply));
        return log;
    }

    json stored() const { return settings::load_settings(app.state.settings_path).value(); }

    std::vector<std::string> sent_events() const {
        std::vector<std::string> names;
        for (const auto& s : app.events.sent) names.push_back(s.event + ">" + s.label);
        return names;
    }

    TempFolder folder;
    fakes::FakeApp app;
};

TEST_F(ScreenshotCommandTest, GetFolderAnswersTheResolvedFolderFromTheLoadedSettings) {
    write_text(app.state.settings_path, R"({"screenshot_folder": 7})");
    const auto log = call("get_screenshot_folder");
    EXPECT_TRUE(log->resolved_with(R"("/home/user/Pictures/Screenshots")"));
    ASSERT_EQ(app.screenshots.resolved_from.size(), 1u);
    // The service sees the stored value as it is, laid over the defaults.
    EXPECT_EQ(app.screenshots.resolved_from[0]["screenshot_folder"], json(7));
    EXPECT_TRUE(app.screenshots.resolved_from[0].contains("launch_on_login"));
}

TEST_F(ScreenshotCommandTest, GetFolderRejectsWithTheLoadErrorAndResolvesNothing) {
    write_text(app.state.settings_path, "{ not json");
    const auto log = call("get_screenshot_folder");
    ASSERT_TRUE(log->rejected());
    EXPECT_NE(log->text().find(" at line "), std::string::npos) << log->text();
    EXPECT_TRUE(app.screenshots.resolved_from.empty());
}

TEST_F(ScreenshotCommandTest, SetFolderAnswersOnlyWhenTheChooserCloses) {
    const auto log = call("set_screenshot_folder");
    ASSERT_EQ(app.dialogs.opened.size(), 1u);
    EXPECT_EQ(app.dialogs.opened[0].title, "Select Screenshot Folder");
    EXPECT_EQ(log->count(), 0u);

    app.dialogs.opened[0].done(std::filesystem::path("/data/shots"));
    EXPECT_TRUE(log->resolved_with(R"("/data/shots")"));
    EXPECT_EQ(stored()["screenshot_folder"], "/data/shots");
    // The pages are not told: the settings page shows the answer itself.
    EXPECT_TRUE(app.events.sent.empty());
}

TEST_F(ScreenshotCommandTest, SetFolderCancelledAnswersNullAndStoresNothing) {
    write_text(app.state.settings_path, R"({"screenshot_folder": "/old"})");
    const std::string before = read_text(app.state.settings_path);
    const auto log = call("set_screenshot_folder");
    ASSERT_EQ(app.dialogs.opened.size(), 1u);
    app.dialogs.opened[0].done(std::nullopt);
    EXPECT_TRUE(log->resolved_with("null"));
    EXPECT_EQ(read_text(app.state.settings_path), before);
}

TEST_F(ScreenshotCommandTest, SetFolderRejectsWithTheSaveErrorAfterTheChoice) {
    write_text(app.state.settings_path, "[1,");
    const auto log = call("set_screenshot_folder");
    app.dialogs.opened.at(0).done(std::filesystem::path("/data/shots"));
    ASSERT_TRUE(log->rejected());
    EXPECT_EQ(read_text(app.state.settings_path), "[1,");
}

TEST_F(ScreenshotCommandTest, SetFolderChooserThatNeverCallsBackStillGetsAnAnswer) {
    const auto log = call("set_screenshot_folder");
    app.dialogs.opened.clear();
    EXPECT_TRUE(log->rejected());
}

TEST_F(ScreenshotCommandTest, TakeHidesWaitsCapturesShowsThenStoresTheFolder) {
    std::vector<std::string> events_at_capture;
    std::chrono::steady_clock::duration waited{};
    app.screenshots.on_capture = [&] {
        events_at_capture = sent_events();
        waited = app.clock.steady - std::chrono::steady_clock::time_point{};
        // Nothing is stored before the picture is on disk.
        EXPECT_EQ(stored()["screenshot_folder"], "");
    };
    const auto log = call("take_screenshot");
    EXPECT_EQ(log->count(), 0u);
    EXPECT_TRUE(app.screenshots.captured_into.empty()) << "the capture must wait for the worker";

    app.executor.run_all();
    EXPECT_EQ(events_at_capture, (std::vector<std::string>{"hide_for_screenshot>main"}));
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    EXPECT_EQ(sent_events(), (std::vector<std::string>{"hide_for_screenshot>main", "show_after_screenshot>main"}));
    for (const auto& s : app.events.sent) EXPECT_TRUE(s.payload.is_null());
    EXPECT_EQ(app.screenshots.captured_into, (std::vector<std::string>{"/home/user/Pictures/Screenshots"}));
    EXPECT_TRUE(log->resolved_with(
        R"({"filepath":"/home/user/Pictures/Screenshots/Orvanta_2026-03-07T14-05-09.png","success":true})"));
    EXPECT_EQ(stored()["screenshot_folder"], "/home/user/Pictures/Screenshots");
}

TEST_F(ScreenshotCommandTest, TakeFailedCaptureAnswersTheErrorShowsAgainAndLeavesTheFolder) {
    write_text(app.state.settings_path, R"({"screenshot_folder": "/gone"})");
    const std::string before = read_text(app.state.settings_path);
    app.screenshots.capture_failure = "Could not capture screen";
    const auto log = call("take_screenshot");
    app.executor.run_all();
    EXPECT_TRUE(log->resolved_with(R"({"error":"Could not capture screen","success":false})"));
    EXPECT_EQ(sent_events(), (std::vector<std::string>{"hide_for_screenshot>main", "show_after_screenshot>main"}));
    EXPECT_EQ(read_text(app.state.settings_path), before);
}

TEST_F(ScreenshotCommandTest, TakeWhoseHideFailsRejectsWithoutCaptureOrShow) {
    app.events.failing_labels["main"] = "the overlay is gone";
    const auto log = call("take_screenshot");
    app.executor.run_all();
    EXPECT_TRUE(log->rejected());
    EXPECT_EQ(log->text(), "the overlay is gone");
    EXPECT_EQ(sent_events(), (std::vector<std::string>{"hide_for_screenshot>main"}));
    EXPECT_TRUE(app.screenshots.captured_into.empty());
    EXPECT_TRUE(app.clock.sleeps.empty());
    EXPECT_FALSE(std::filesystem::exists(app.state.settings_path));
}

TEST_F(ScreenshotCommandTest, TakeWithUnreadableSettingsRejectsBeforeTellingTheOverlay) {
    write_text(app.state.settings_path, "{");
    const auto log = call("take_screenshot");
    app.executor.run_all();
    EXPECT_TRUE(log->rejected());
    EXPECT_TRUE(app.events.sent.empty());
    EXPECT_TRUE(app.screenshots.captured_into.empty());
}

TEST_F(ScreenshotCommandTest, TakeRejectsWhenTheFolderCannotBeStoredAfterASavedPicture) {
    // A plain file where the settings folder should be: the load finds no
    // file (defaults), the write cannot create one.
    write_text(folder / "blocker", "");
    app.state.settings_path = folder / "blocker" / "settings.json";
    const auto log = call("take_screenshot");
    app.executor.run_all();
    EXPECT_TRUE(log->rejected());
    EXPECT_EQ(app.screenshots.captured_into.size(), 1u);
    EXPECT_EQ(sent_events(), (std::vector<std::string>{"hide_for_screenshot>main", "show_after_screenshot>main"}));
}

// Runs every task on a thread of its own, as the real runtime may.
class ThreadExecutor : public Executor {
public:
    ~ThreadExecutor() override { join(); }
    void spawn(std::function<void()> task) override {
        std::lock_guard lock(mutex_);
        threads_.emplace_back(std::move(task));
    }
    void join() {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            threads.swap(threads_);
        }
        for (auto& t : threads) t.join();
    }

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

class LockedEmit : public EmitPort {
public:
    Status emit(std::string_view event, std::string_view, const nlohmann::json&) override {
        std::lock_guard lock(mutex);
        sent.emplace_back(event);
        return ok_status();
    }
    std::mutex mutex;
    std::vector<std::string> sent;
};

class NoWaitClock : public Clock {
public:
    std::chrono::steady_clock::time_point now() const override { return {}; }
    std::chrono::system_clock::time_point wall_now() const override { return {}; }
    void sleep_for(std::chrono::milliseconds) override {}
};

// A capture that holds until the test lets it go.
class GatedCapture : public ScreenshotService {
public:
    std::string resolve_folder(const nlohmann::json&) override { return "/shots"; }
    Result<std::string> capture_and_save(const std::string& folder) override {
        const int now = ++running;
        int seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        {
            std::unique_lock lock(mutex);
            started = true;
            cv.notify_all();
            cv.wait(lock, [&] { return released; });
        }
        --running;
        return folder + "/Orvanta_x.png";
    }
    void wait_started() {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return started; });
    }
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        cv.notify_all();
    }

    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    std::mutex mutex;
    std::condition_variable cv;
    bool started = false;
    bool released = false;
};

class ScreenshotOnWorkersTest : public ScreenshotCommandTest {
protected:
    std::shared_ptr<fakes::ReplyLog> call_here(std::string_view name) {
        auto [reply, log] = fakes::make_reply();
        dispatch_call(ctx, name, "{}", std::move(reply));
        return log;
    }

    ThreadExecutor workers;
    LockedEmit emit;
    NoWaitClock no_wait;
    GatedCapture capture;
    CommandContext ctx{app.state,  app.windows, emit,       app.tray,      app.shortcuts, workers,
                       app.main_thread, no_wait, app.dialogs, app.opener, app.autostart, app.env,
                       capture,    app.fonts};
};

TEST_F(ScreenshotOnWorkersTest, OtherCommandsAreAnsweredWhileACaptureRuns) {
    const auto shot = call_here("take_screenshot");
    capture.wait_started();
    const auto fonts = call_here("get_system_fonts");
    EXPECT_TRUE(fonts->resolved_with(R"(["DejaVu Sans","Inter"])"));
    EXPECT_EQ(shot->count(), 0u);
    capture.release();
    workers.join();
    EXPECT_TRUE(shot->resolved_with(R"({"filepath":"/shots/Orvanta_x.png","success":true})"));
}

TEST_F(ScreenshotOnWorkersTest, TwoScreenshotsRunOneAfterTheOther) {
    const auto first = call_here("take_screenshot");
    capture.wait_started();
    const auto second = call_here("take_screenshot");
    // Give the second task every chance to overlap before the first ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    capture.release();
    workers.join();
    EXPECT_EQ(capture.peak.load(), 1);
    {
        std::lock_guard lock(emit.mutex);
        EXPECT_EQ(emit.sent, (std::vector<std::string>{"hide_for_screenshot", "show_after_screenshot",
                                                       "hide_for_screenshot", "show_after_screenshot"}));
    }
    EXPECT_TRUE(first->resolved_with(R"({"filepath":"/shots/Orvanta_x.png","success":true})"));
    EXPECT_TRUE(second->resolved_with(R"({"filepath":"/shots/Orvanta_x.png","success":true})"));
}

}  // namespace
}  // namespace orvanta::commands
