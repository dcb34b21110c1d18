#pragma once
// Recording fakes of the command ports, and one application built of them.
// Plain classes (no GoogleTest inside) so the fuzz targets can use them too.
#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/ports.hpp"
#include "commands/reply.hpp"

namespace orvanta::fakes {

// What became of one call's reply. Outlives the Reply object itself, which
// the dispatcher takes over.
struct ReplyLog {
    struct Answer {
        bool resolved;
        std::string text;  // compact JSON when resolved, the message when rejected
    };
    std::vector<Answer> answers;
    bool destroyed = false;

    std::size_t count() const { return answers.size(); }
    bool resolved_with(const std::string& json_text) const {
        return answers.size() == 1 && answers[0].resolved && answers[0].text == json_text;
    }
    bool rejected() const { return answers.size() == 1 && !answers[0].resolved; }
    const std::string& text() const { return answers.at(0).text; }
};

class FakeReply : public commands::Reply {
public:
    explicit FakeReply(std::shared_ptr<ReplyLog> log) : log_(std::move(log)) {}
    ~FakeReply() override { log_->destroyed = true; }
    void resolve(const nlohmann::json& value) override {
        log_->answers.push_back({true, commands::compact_json(value)});
    }
    void reject(std::string message) override { log_->answers.push_back({false, std::move(message)}); }

private:
    std::shared_ptr<ReplyLog> log_;
};

// A reply and the log that watches it.
inline std::pair<std::unique_ptr<commands::Reply>, std::shared_ptr<ReplyLog>> make_reply() {
    auto log = std::make_shared<ReplyLog>();
    return {std::make_unique<FakeReply>(log), log};
}

// One ordered record of what the fakes below were asked to do, across all of
// them; `observe`, when set, adds what the test wants to see at that moment
// (say, a value of the settings file) to each entry.
struct Journal {
    std::vector<std::string> entries;
    std::function<std::string()> observe;
    void note(const std::string& what) { entries.push_back(observe ? what + " @" + observe() : what); }
};

class FakeWindows : public WindowPort {
public:
    std::vector<std::string> calls;
    std::map<std::string, std::string> failures;  // operation -> error text

    Status show_main_window() override { return record("show_main_window"); }
    Status hide_main_window() override { return record("hide_main_window"); }
    Status toggle_main_window() override { return record("toggle_main_window"); }
    Status hide_settings_window() override { return record("hide_settings_window"); }
    void open_settings_window(std::string tab) override { calls.push_back("open_settings_window:" + tab); }
    Status close_window(std::string_view label) override { return record("close_window:" + std::string(label)); }
    void exit_app(int code) override { calls.push_back("exit_app:" + std::to_string(code)); }

private:
    Status record(const std::string& operation) {
        calls.push_back(operation);
        if (auto it = failures.find(operation); it != failures.end()) return make_error(it->second);
        return ok_status();
    }
};

class FakeEmit : public EmitPort {
public:
    struct Sent {
        std::string event;
        std::string label;
        nlohmann::json payload;
    };
    std::vector<Sent> sent;
    std::map<std::string, std::string> failing_labels;  // label -> error text
    Journal* journal = nullptr;

    // Answers to emit_awaiting that the test gives itself, oldest first;
    // with `hold_answers` false each is answered at once.
    bool hold_answers = false;
    std::deque<std::function<void(Status)>> unanswered;

    Status emit(std::string_view event, std::string_view label, const nlohmann::json& payload) override {
        sent.push_back({std::string(event), std::string(label), payload});
        if (journal) journal->note(std::string(event) + ">" + std::string(label));
        if (auto it = failing_labels.find(std::string(label)); it != failing_labels.end()) {
            return make_error(it->second);
        }
        return ok_status();
    }
    Status emit_awaiting(std::string_view event, std::string_view label, const nlohmann::json& payload,
                         std::function<void(Status)> answered) override {
        Status sent_now = emit(event, label, payload);
        if (!sent_now) return sent_now;
        if (hold_answers) unanswered.push_back(std::move(answered));
        else answered(ok_status());
        return sent_now;
    }
    void answer_oldest(Status page = ok_status()) {
        auto answered = std::move(unanswered.front());
        unanswered.pop_front();
        answered(std::move(page));
    }
};

class FakeTray : public TrayPort {
public:
    int refreshes = 0;
    std::optional<std::string> failure;
    Journal* journal = nullptr;
    Status refresh_tray_menu() override {
        ++refreshes;
        if (journal) journal->note("tray");
        if (failure) return make_error(*failure);
        return ok_status();
    }
};

class FakeShortcuts : public ShortcutPort {
public:
    std::vector<std::string> calls;
    std::vector<std::string> registered;
    bool refuse_grabs = false;
    Journal* journal = nullptr;

    void register_show_hide_shortcut() override {
        calls.push_back("register_show_hide_shortcut");
        if (journal) journal->note("shortcut");
    }
    bool is_registered(std::string_view accelerator) override {
        calls.push_back("is_registered:" + std::string(accelerator));
        for (const auto& r : registered)
            if (r == accelerator) return true;
        return false;
    }
    Status register_accelerator(std::string_view accelerator) override {
        calls.push_back("register:" + std::string(accelerator));
        if (refuse_grabs) return make_error("the combination is taken");
        registered.emplace_back(accelerator);
        return ok_status();
    }
    Status unregister_accelerator(std::string_view accelerator) override {
        calls.push_back("unregister:" + std::string(accelerator));
        std::erase(registered, std::string(accelerator));
        return ok_status();
    }
};

// Queues tasks; the test decides when (and whether) they run. Delayed tasks
// wait for the test to move the executor's own time on.
class FakeExecutor : public Executor {
public:
    struct Timer {
        std::chrono::milliseconds due;
        std::function<void()> task;
    };
    std::deque<std::function<void()>> queued;
    std::vector<Timer> timers;  // in the order asked for
    std::chrono::milliseconds elapsed{0};

    void spawn(std::function<void()> task) override { queued.push_back(std::move(task)); }
    void spawn_after(std::chrono::milliseconds delay, std::function<void()> task) override {
        timers.push_back({elapsed + delay, std::move(task)});
    }
    void run_all() {
        while (!queued.empty()) {
            auto task = std::move(queued.front());
            queued.pop_front();
            task();
        }
    }
    // Runs the queued tasks, then moves the time on timer by timer up to
    // `by` later, running each timer (and what it queues) when it falls due.
    void advance(std::chrono::milliseconds by) {
        const auto until = elapsed + by;
        run_all();
        for (;;) {
            auto next = std::min_element(timers.begin(), timers.end(),
                                         [](const Timer& a, const Timer& b) { return a.due < b.due; });
            if (next == timers.end() || next->due > until) break;
            elapsed = std::max(elapsed, next->due);
            auto task = std::move(next->task);
            timers.erase(next);
            task();
            run_all();
        }
        elapsed = until;
    }
};

class FakeMainThread : public MainThread {
public:
    std::deque<std::function<void()>> queued;
    void post(std::function<void()> work) override { queued.push_back(std::move(work)); }
    void run_all() {
        while (!queued.empty()) {
            auto work = std::move(queued.front());
            queued.pop_front();
            work();
        }
    }
};

class FakeClock : public Clock {
public:
    std::chrono::steady_clock::time_point steady{};
    std::chrono::system_clock::time_point wall{};
    std::chrono::steady_clock::time_point now() const override { return steady; }
    std::chrono::system_clock::time_point wall_now() const override { return wall; }
};

class FakeDialogs : public Dialogs {
public:
    struct Open {
        std::string title;
        std::function<void(std::optional<std::filesystem::path>)> done;
    };
    std::vector<Open> opened;
    void choose_folder(std::string title,
                       std::function<void(std::optional<std::filesystem::path>)> done) override {
        opened.push_back({std::move(title), std::move(done)});
    }
};

class FakeUrlOpener : public UrlOpener {
public:
    std::vector<std::string> opened;
    std::optional<std::string> failure;
    Status open_url(std::string_view url) override {
        opened.emplace_back(url);
        if (failure) return make_error(*failure);
        return ok_status();
    }
};

class FakeAutostart : public Autostart {
public:
    std::vector<std::string> calls;
    std::optional<std::string> failure;
    Status enable() override { return record("enable"); }
    Status disable() override { return record("disable"); }

private:
    Status record(const char* what) {
        calls.emplace_back(what);
        if (failure) return make_error(*failure);
        return ok_status();
    }
};

class FakeEnv : public Env {
public:
    std::map<std::string, std::string> vars;
    std::optional<std::string> get(const char* name) const override {
        if (auto it = vars.find(name); it != vars.end()) return it->second;
        return std::nullopt;
    }
};

// Answers one folder for every document and a file in it for every capture,
// or the failure it was told; `on_capture` runs inside the capture, before
// the picture is taken, and `on_encode` once it is taken, while it is being
// written, so a test can look at the other fakes at those moments.
class FakeScreenshots : public ScreenshotService {
public:
    ScreenshotFolder folder{"/home/user/Pictures/Screenshots", false};
    std::optional<std::string> capture_failure;
    std::optional<std::string> save_failure;  // after the picture was taken
    std::vector<nlohmann::json> resolved_from;
    std::vector<std::string> captured_into;
    std::function<void()> on_capture;
    std::function<void()> on_encode;

    ScreenshotFolder resolve_folder(const nlohmann::json& settings) override {
        resolved_from.push_back(settings);
        return folder;
    }
    Result<std::string> capture_and_save(const ScreenshotFolder& into) override {
        captured_into.push_back(into.path);
        if (on_capture) on_capture();
        if (capture_failure) return make_error(*capture_failure);
        if (on_encode) on_encode();
        if (save_failure) return make_error(*save_failure);
        return into.path + "/Orvanta_2026-03-07T14-05-09.png";
    }
};

class FakeFonts : public FontsPort {
public:
    std::vector<std::string> families{"DejaVu Sans", "Inter"};
    int lookups = 0;
    std::vector<std::string> font_families() override {
        ++lookups;
        return families;
    }
};

// One application of fakes with its command context.
struct FakeApp {
    FakeApp() { events.journal = tray.journal = shortcuts.journal = &journal; }
    FakeApp(const FakeApp&) = delete;
    FakeApp& operator=(const FakeApp&) = delete;

    Journal journal;
    AppState state;
    FakeWindows windows;
    FakeEmit events;
    FakeTray tray;
    FakeShortcuts shortcuts;
    FakeExecutor executor;
    FakeMainThread main_thread;
    FakeClock clock;
    FakeDialogs dialogs;
    FakeUrlOpener opener;
    FakeAutostart autostart;
    FakeEnv env;
    FakeScreenshots screenshots;
    FakeFonts fonts;
    commands::OneAtATime screenshot_turns;
    CommandContext ctx{state,    windows, events,  tray,   shortcuts, executor,
                       main_thread, clock, dialogs, opener, autostart, env,
                       screenshots, fonts, screenshot_turns};
};

}  // namespace orvanta::fakes
