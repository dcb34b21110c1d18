// The shell's internals shared by its files: the window registry and view handlers.
#pragma once
// Not for callers of the shell.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "shell/main_thread.hpp"
#include "shell/placement_guard.hpp"
#include "shell/shell.hpp"

namespace orvanta::shell::internal {

// An event that waits for its page. One never sent is answered with an
// error when it is dropped, so an awaiting sender is not left waiting.
struct HeldEvent {
    std::string name;
    std::string payload_json;
    std::function<void(Status)> answered;  // empty unless the sender awaits the page
    std::uint64_t order = 0;               // when it was sent, among its window's events

    HeldEvent(std::string n, std::string p, std::function<void(Status)> a)
        : name(std::move(n)), payload_json(std::move(p)), answered(std::move(a)) {}
    HeldEvent(HeldEvent&& other) noexcept
        : name(std::move(other.name)), payload_json(std::move(other.payload_json)),
          answered(std::exchange(other.answered, nullptr)), order(other.order) {}
    // Whatever this one held is dropped, its sender told so.
    HeldEvent& operator=(HeldEvent&& other) noexcept {
        if (this == &other) return *this;
        HeldEvent dropped(std::move(*this));
        name = std::move(other.name);
        payload_json = std::move(other.payload_json);
        answered = std::exchange(other.answered, nullptr);
        order = other.order;
        return *this;
    }
    // The answer goes on a later loop turn: a drop may happen while the
    // window registry is being changed (its window destroyed).
    ~HeldEvent() {
        if (!answered) return;
        post_to_main([answered = std::move(answered), name = std::move(name)] {
            answered(make_error(fmt::format("event \"{}\" dropped: the page did not load", name)));
        });
    }
};

struct WindowEntry {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    // What the window was asked to be; put back on every show.
    bool keep_above = false;
    bool all_workspaces = false;
    bool skip_taskbar = false;
    bool layer = false;  // a layer surface: the compositor places and sizes it
    // Events reach a page only once its document has said that it listens
    // (the engine's load event comes before the page's own scripts have
    // run); until then they wait here, in the order they were sent.
    bool page_listening = false;
    std::uint64_t document = 0;  // counts the documents the view has started
    std::uint64_t events_sent = 0;
    std::deque<HeldEvent> held{};
    // The ends of the page's web process (recovery.cpp).
    std::deque<gint64> page_ends{};
    bool page_given_up = false;  // ended too often: loaded again at the next show
    WindowSpec spec{};           // what the window was built from; its view is built again from it
    // Where the program put the window, physical; held through every show
    // once both are known (placement.cpp).
    std::optional<std::pair<int, int>> wanted_position{};
    std::optional<std::pair<int, int>> wanted_size{};
    bool centred = false;  // built with no position: held in the middle of the work area instead
    PlacementGuard placement{};
    guint placement_check = 0;  // the pending look at where the window is
    bool placement_watched = false;
    // The program hid the window and has not shown it since.
    bool hidden_by_program = false;
    // Its page asked that clicks and keys go to whatever lies beneath
    // (inert.cpp); a new document takes input again.
    bool ignores_input = false;
    bool input_notice_given = false;  // the page's reason, written once per run
};

struct ShellState {
    ShellConfig config;
    std::map<std::string, WindowEntry> windows;  // main thread only
    WebKitWebContext* context = nullptr;
    int exit_code = 0;
};

extern ShellState* state;

inline Error window_error(const std::string& label) { return make_error(fmt::format("window \"{}\" not found", label)); }

inline WindowEntry* find(const std::string& label) {
    auto it = state->windows.find(label);
    return it == state->windows.end() ? nullptr : &it->second;
}

inline std::string label_of(const WindowEntry& entry) {
    for (const auto& [label, e] : state->windows)
        if (&e == &entry) return label;
    return {};
}

// Runs a window operation on the main loop and waits for it.
template <class T, class F>
Result<T> with_window(const std::string& label, F&& op) {
    return run_on_main_sync([&]() -> Result<T> {
        if (!state) return make_error("the shell is not running");
        WindowEntry* entry = find(label);
        if (!entry) return window_error(label);
        return op(*entry);
    });
}

// pages.cpp: whether a view shows our own content, and the handlers that
// serve, police and log its page.
bool page_is_ours(WebKitWebView* view);
extern const char* const kConsoleScript;
void on_console_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer user_data);
void on_scheme_request(WebKitURISchemeRequest* request, gpointer);
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer);
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);
gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer);

// bridge.cpp: a page's command messages.
gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer user_data);

// events.cpp: a view's events wait while it starts a document, and go out
// once its page says it listens.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent load_event, gpointer);
void page_listens(WindowEntry& entry);
void page_restarts(WindowEntry& entry);
WindowEntry* entry_of(WebKitWebView* view);

// recovery.cpp: a page whose web process ended is loaded again.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer);
void revive_page(WindowEntry& entry);

// view.cpp: a new web view in the window in place of its own, its page loaded.
void replace_view(WindowEntry& entry);

// windows.cpp: moving a window with the pointer, asked for by its page.
Status start_dragging(const std::string& label);

// inert.cpp: a window that its page has nothing in, which takes no input.
// `args_json` is {"ignore": bool, "notice"?: text}; the notice goes to
// standard error the first time only.
Status ignore_input_for_page(const std::string& label, const std::string& args_json);
void take_input_again(WindowEntry& entry);

// windows.cpp: showing and focusing a window at its own page's request. A
// page shows its window once its content is drawn, which may be after the
// program hid the window again: that later hide stands.
Status show_for_page(const std::string& label);
Status focus_for_page(const std::string& label);

// placement.cpp: a window that was given a place is put there again before
// each show and watched after it until the window manager holds it there.
void place_before_show(const std::string& label, WindowEntry& entry);
void stop_placing(WindowEntry& entry);
// The work area of the primary monitor, logical pixels; none without a
// primary monitor.
std::optional<GdkRectangle> primary_work_area(GdkDisplay* display);

}  // namespace orvanta::shell::internal
