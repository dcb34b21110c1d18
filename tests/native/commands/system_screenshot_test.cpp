// The screenshot folder and the screenshot task, through the dispatcher:
// what is answered, what is stored, in which order the overlay is told, and
// when the picture is taken.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "commands/command_fixture.hpp"
#include "commands/dispatcher.hpp"
#include "commands/fakes.hpp"
#include "settings/settings.hpp"
#include "settings/temp_folder.hpp"

namespace orvanta::commands {
namespace {

using nlohmann::json;
using orvanta::testing::StderrCapture;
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

using std::chrono::milliseconds;

// When the picture is taken, by when the overlay answers the hide (never:
// nothing), and what is logged.
TEST_F(ScreenshotCommandTest, TakeCapturesAfterTheOverlaysAnswerWithinItsBounds) {
    struct Case {
        const char* what;
        std::optional<milliseconds> answer_at;
        bool answer_fails;
        milliseconds captured_at;
        bool logged;
    } cases[] = {
        {"a quick answer waits for the shortest hide", milliseconds(30), false, milliseconds(100), false},
        {"a late answer is waited for", milliseconds(400), false, milliseconds(400), false},
        {"no answer: the longest hide, and a line", std::nullopt, false, milliseconds(1000), true},
        {"a failed answer: the shortest hide, and a line", milliseconds(30), true, milliseconds(100), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fakes::FakeApp fresh;
        fresh.state.settings_path = app.state.settings_path;
        std::filesystem::remove(fresh.state.settings_path);
        fresh.events.hold_answers = true;
        std::optional<milliseconds> captured_at;
        std::vector<std::string> events_at_capture, events_at_encode;
        fresh.screenshots.on_capture = [&] {
            captured_at = fresh.executor.elapsed;
            for (const auto& e : fresh.events.sent) events_at_capture.push_back(e.event);
        };
        fresh.screenshots.on_encode = [&] {
            for (const auto& e : fresh.events.sent) events_at_encode.push_back(e.event);
            // Nothing is stored before the picture is on disk.
            EXPECT_FALSE(std::filesystem::exists(fresh.state.settings_path));
        };
        auto [reply, log] = fakes::make_reply();
        dispatch_call(fresh.ctx, "take_screenshot", "{}", std::move(reply));
        EXPECT_TRUE(fresh.screenshots.captured_into.empty()) << "the capture must wait for the worker";

        ::testing::internal::CaptureStderr();
        if (c.answer_at) {
            fresh.executor.advance(*c.answer_at);
            ASSERT_EQ(fresh.events.unanswered.size(), 1u);
            EXPECT_FALSE(captured_at);
            fresh.events.answer_oldest(c.answer_fails ? Status(make_error("the page went away")) : ok_status());
        }
        fresh.executor.advance(milliseconds(2000));
        const std::string logged = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(captured_at, c.captured_at);
        EXPECT_EQ(events_at_capture, (std::vector<std::string>{"hide_for_screenshot"}));
        // The toolbar stays hidden until the picture is written.
        EXPECT_EQ(events_at_encode, (std::vector<std::string>{"hide_for_screenshot"}));
        ASSERT_EQ(fresh.events.sent.size(), 2u);
        for (const auto& e : fresh.events.sent) {
            EXPECT_EQ(e.label, "main");
            EXPECT_TRUE(e.payload.is_null());
        }
        EXPECT_TRUE(log->resolved_with(
            R"({"filepath":"/home/user/Pictures/Screenshots/Orvanta_2026-03-07T14-05-09.png","success":true})"));
        EXPECT_EQ(settings::load_settings(fresh.state.settings_path).value()["screenshot_folder"],
                  "/home/user/Pictures/Screenshots");
        if (c.logged) {
            EXPECT_THAT(logged, ::testing::MatchesRegex("\\[Orvanta\\] take_screenshot: [^\n]*capturing anyway\n"));
        } else {
            EXPECT_EQ(logged, "");
        }
    }
}

TEST_F(ScreenshotCommandTest, TakeFailedCaptureAnswersTheErrorShowsAgainAndLeavesTheFolder) {
    write_text(app.state.settings_path, R"({"screenshot_folder": "/gone"})");
    const std::string before = read_text(app.state.settings_path);
    for (const char* failure : {"capture", "save"}) {
        app.events.sent.clear();
        app.screenshots.capture_failure.reset();
        app.screenshots.save_failure.reset();
        (failure == std::string("capture") ? app.screenshots.capture_failure : app.screenshots.save_failure) =
            "Could not capture screen";
        StderrCapture err;
        const auto log = call("take_screenshot");
        app.executor.advance(milliseconds(100));
        EXPECT_TRUE(log->resolved_with(R"({"error":"Could not capture screen","success":false})")) << failure;
        EXPECT_EQ(err.text(), "[Orvanta] take_screenshot failed: Could not capture screen\n") << failure;
        EXPECT_EQ(sent_events(), (std::vector<std::string>{"hide_for_screenshot>main", "show_after_screenshot>main"}))
            << failure;
        EXPECT_EQ(read_text(app.state.settings_path), before);
    }
}

TEST_F(ScreenshotCommandTest, TakeWhoseHideFailsRejectsWithoutCaptureShowOrTimer) {
    app.events.failing_labels["main"] = "the overlay is gone";
    StderrCapture err;
    const auto log = call("take_screenshot");
    app.executor.run_all();
    EXPECT_TRUE(log->rejected());
    EXPECT_EQ(log->text(), "the overlay is gone");
    EXPECT_EQ(err.text(), "[Orvanta] take_screenshot failed: the overlay is gone\n");
    EXPECT_TRUE(app.executor.timers.empty());
    app.executor.advance(milliseconds(2000));
    EXPECT_EQ(sent_events(), (std::vector<std::string>{"hide_for_screenshot>main"}));
    EXPECT_TRUE(app.screenshots.captured_into.empty());
    EXPECT_FALSE(std::filesystem::exists(app.state.settings_path));
}

TEST_F(ScreenshotCommandTest, TakeWithUnreadableSettingsRejectsBeforeTellingTheOverlay) {
    write_text(app.state.settings_path, "{");
    const auto log = call("take_screenshot");
    app.executor.advance(milliseconds(2000));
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
    app.executor.advance(milliseconds(100));
    EXPECT_TRUE(log->rejected());
    EXPECT_EQ(app.screenshots.captured_into.size(), 1u);
    EXPECT_EQ(sent_events(), (std::vector<std::string>{"hide_for_screenshot>main", "show_after_screenshot>main"}));
}

TEST_F(ScreenshotCommandTest, TakeNeverStoresThePrivateFallbackFolder) {
    write_text(app.state.settings_path, R"({"screenshot_folder": "/gone"})");
    const std::string before = read_text(app.state.settings_path);
    app.screenshots.folder = ScreenshotFolder{"/tmp/orvanta-screenshots-1000", true};
    const auto log = call("take_screenshot");
    app.executor.advance(milliseconds(100));
    EXPECT_TRUE(log->resolved_with(
        R"({"filepath":"/tmp/orvanta-screenshots-1000/Orvanta_2026-03-07T14-05-09.png","success":true})"));
    EXPECT_EQ(read_text(app.state.settings_path), before);
}

TEST_F(ScreenshotCommandTest, PressesDuringAScreenshotWaitTheirTurnWithoutATask) {
    app.events.hold_answers = true;
    const auto first = call("take_screenshot");
    app.executor.advance(milliseconds(10));
    const auto second = call("take_screenshot");
    const auto third = call("take_screenshot");
    app.executor.advance(milliseconds(50));
    // Waiting is a timer, not a task on a worker.
    EXPECT_TRUE(app.executor.queued.empty());
    EXPECT_EQ(sent_events(), (std::vector<std::string>{"hide_for_screenshot>main"}));

    app.events.answer_oldest();
    app.executor.advance(milliseconds(40));
    EXPECT_TRUE(first->resolved_with(
        R"({"filepath":"/home/user/Pictures/Screenshots/Orvanta_2026-03-07T14-05-09.png","success":true})"));
    // The next press took its turn at once: its hide is out, its answer awaited.
    EXPECT_EQ(second->count(), 0u);
    EXPECT_EQ(app.events.unanswered.size(), 1u);
    app.events.answer_oldest();
    app.executor.advance(milliseconds(100));
    app.events.answer_oldest();
    app.executor.advance(milliseconds(100));
    EXPECT_EQ(second->count(), 1u);
    EXPECT_EQ(third->count(), 1u);
    EXPECT_EQ(sent_events(), (std::vector<std::string>{"hide_for_screenshot>main", "show_after_screenshot>main",
                                                       "hide_for_screenshot>main", "show_after_screenshot>main",
                                                       "hide_for_screenshot>main", "show_after_screenshot>main"}));
    EXPECT_EQ(app.screenshots.captured_into.size(), 3u);
}

// Runs every task on a thread of its own, as the real runtime may; a delayed
// task's thread waits out the delay first.
class ThreadExecutor : public Executor {
public:
    ~ThreadExecutor() override { join(); }
    void spawn(std::function<void()> task) override {
        start([this, task = std::move(task)] {
            task();
            std::lock_guard lock(mutex_);
            ++tasks_done_;
            done_.notify_all();
        });
    }
    void spawn_after(std::chrono::milliseconds delay, std::function<void()> task) override {
        start([delay, task = std::move(task)] {
            std::this_thread::sleep_for(delay);
            task();
        });
    }
    // Until `count` of the tasks spawned to run at once have returned.
    bool wait_tasks_done(int count) {
        std::unique_lock lock(mutex_);
        return done_.wait_for(lock, std::chrono::seconds(10), [&] { return tasks_done_ >= count; });
    }
    // Until no thread is left, including those started meanwhile.
    void join() {
        for (;;) {
            std::vector<std::thread> threads;
            {
                std::lock_guard lock(mutex_);
                threads.swap(threads_);
            }
            if (threads.empty()) return;
            for (auto& t : threads) t.join();
        }
    }

private:
    void start(std::function<void()> task) {
        std::lock_guard lock(mutex_);
        threads_.emplace_back(std::move(task));
    }

    std::mutex mutex_;
    std::condition_variable done_;
    int tasks_done_ = 0;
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

// A capture that holds until the test lets it go.
class GatedCapture : public ScreenshotService {
public:
    ScreenshotFolder resolve_folder(const nlohmann::json&) override { return {"/shots", false}; }
    Result<std::string> capture_and_save(const ScreenshotFolder& folder) override {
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
        return folder.path + "/Orvanta_x.png";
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
    GatedCapture capture;
    OneAtATime turns;
    CommandContext ctx{app.state,  app.windows, emit,       app.tray,      app.shortcuts, workers,
                       app.main_thread, app.clock, app.dialogs, app.opener, app.autostart, app.env,
                       capture,    app.fonts, turns};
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
    // Both presses' command tasks have returned: the second waits for its
    // turn, and nothing of it has begun while the first capture runs.
    EXPECT_TRUE(workers.wait_tasks_done(2));
    {
        std::lock_guard lock(emit.mutex);
        EXPECT_EQ(emit.sent, (std::vector<std::string>{"hide_for_screenshot"}));
    }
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
