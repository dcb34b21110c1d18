#pragma once
// The doors through which command handlers reach the world outside this room.
// The shell and system rooms hold the real implementations; tests hold fakes
// that record calls and can be told to fail. Each interface stays small:
// add a method when a handler needs one, not before.
//
// Every port may be called from the main thread; EmitPort, TrayPort, Executor,
// MainThread and Clock also from worker threads (the screenshot task and the
// start-up task run there). Nothing here sleeps: a task that must wait asks
// the executor for a timer.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/one_at_a_time.hpp"
#include "lib/app_state.hpp"
#include "util/result.hpp"

namespace orvanta {

// The two windows, by the operations the window commands need. A window that
// does not exist is never an error here.
class WindowPort {
public:
    virtual ~WindowPort() = default;
    // Show and focus the overlay; marks it visible.
    virtual Status show_main_window() = 0;
    // Hide the overlay; marks it hidden.
    virtual Status hide_main_window() = 0;
    virtual Status toggle_main_window() = 0;
    virtual Status hide_settings_window() = 0;
    // Returns at once; the window is shown from a thread of its own.
    virtual void open_settings_window(std::string tab) = 0;
    // Close the window with this label if it exists.
    virtual Status close_window(std::string_view label) = 0;
    // Ask the main loop to end with this exit code.
    virtual void exit_app(int code) = 0;
};

// Sends one event to the page of one window. A label with no window behind
// it reaches nobody and is no error.
class EmitPort {
public:
    virtual ~EmitPort() = default;
    virtual Status emit(std::string_view event, std::string_view label, const nlohmann::json& payload) = 0;
    // The same, and `answered` is called once the page's handlers have dealt
    // with the event (a handler may answer later, with a promise) and the
    // window shows what they drew, with the page's error if they could not;
    // from any thread, at most once, and never when the send itself fails. A
    // window without a page answers at once.
    virtual Status emit_awaiting(std::string_view event, std::string_view label, const nlohmann::json& payload,
                                 std::function<void(Status)> answered) {
        Status sent = emit(event, label, payload);
        if (sent) answered(ok_status());
        return sent;
    }
};

class TrayPort {
public:
    virtual ~TrayPort() = default;
    // Relabel the tray items in the language of the current settings.
    virtual Status refresh_tray_menu() = 0;
};

class ShortcutPort {
public:
    virtual ~ShortcutPort() = default;
    // Release every global shortcut and grab the stored show/hide binding
    // again; failures only mean that the shortcut does not work.
    virtual void register_show_hide_shortcut() = 0;
    // The primitives of a trial grab of one accelerator.
    virtual bool is_registered(std::string_view accelerator) = 0;
    virtual Status register_accelerator(std::string_view accelerator) = 0;
    virtual Status unregister_accelerator(std::string_view accelerator) = 0;
};

// Runs a task on a worker thread; the caller never waits for it. A task the
// executor cannot run is destroyed unrun.
class Executor {
public:
    virtual ~Executor() = default;
    virtual void spawn(std::function<void()> task) = 0;
    // Runs the task on a worker once the delay has passed; no thread waits
    // for it meanwhile.
    virtual void spawn_after(std::chrono::milliseconds delay, std::function<void()> task) = 0;
};

class MainThread {
public:
    virtual ~MainThread() = default;
    virtual void post(std::function<void()> work) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::steady_clock::time_point now() const = 0;
    virtual std::chrono::system_clock::time_point wall_now() const = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Opens a folder chooser and returns at once; `done` runs on the main
    // thread when it closes, with nothing when it was cancelled.
    virtual void choose_folder(std::string title,
                               std::function<void(std::optional<std::filesystem::path>)> done) = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Starts the desktop's handler for the URL without waiting for it.
    virtual Status open_url(std::string_view url) = 0;
};

class Autostart {
public:
    virtual ~Autostart() = default;
    virtual Status enable() = 0;
    virtual Status disable() = 0;
};

class Env {
public:
    virtual ~Env() = default;
    virtual std::optional<std::string> get(const char* name) const = 0;
};

struct ScreenshotFolder {
    std::string path;
    // A private folder of ours under the temporary folder, for users without
    // a Pictures or Downloads folder; it is never stored as the chosen one.
    bool is_fallback = false;
};

// The screen side of `take_screenshot` and the default folder chain. Both
// calls may come from a worker thread.
class ScreenshotService {
public:
    virtual ~ScreenshotService() = default;
    // The folder for screenshots, given the loaded settings document: the
    // stored `screenshot_folder` while that path exists, else "Screenshots"
    // under Pictures or Downloads (created here), else that base itself;
    // without either, the private fallback folder.
    virtual ScreenshotFolder resolve_folder(const nlohmann::json& settings) = 0;
    // Creates the folder, captures the first monitor and writes
    // "Orvanta_{}.png" in it. The full path only once the file is wholly
    // written and closed; otherwise the error text.
    virtual Result<std::string> capture_and_save(const ScreenshotFolder& folder) = 0;
};

class FontsPort {
public:
    virtual ~FontsPort() = default;
    // The installed font families, sorted in byte order, each once; the
    // fallback families when none is found. A slow lookup: callers hold no
    // lock while it runs.
    virtual std::vector<std::string> font_families() = 0;
};

// What every handler is given: the one application record and the ports.
// It lives as long as the application, so tasks may keep the reference.
struct CommandContext {
    AppState& state;
    WindowPort& windows;
    EmitPort& events;
    TrayPort& tray;
    ShortcutPort& shortcuts;
    Executor& executor;
    MainThread& main_thread;
    Clock& clock;
    Dialogs& dialogs;
    UrlOpener& opener;
    Autostart& autostart;
    Env& env;
    ScreenshotService& screenshots;
    FontsPort& fonts;
    // Screenshots take turns: one asked for while another runs waits here.
    commands::OneAtATime& screenshot_turns;
};

}  // namespace orvanta
