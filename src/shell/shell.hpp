#pragma once
// Our web-view shell: GTK windows holding one web view each, addressed by
// label; the app-local scheme that serves the embedded pages; the command
// bridge (page -> native, one reply per call) and event delivery (native ->
// page). Nothing here knows about settings or drawing.
//
// Every operation may be called from any thread: off the main thread it is
// carried out on the main loop, and the caller waits for its answer.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace orvanta::shell {

inline constexpr std::string_view kScheme = "orvanta";
inline constexpr std::string_view kOrigin = "orvanta://localhost";

struct ServedAsset {
    std::string bytes;
    std::string content_type;
    std::optional<std::string> content_security_policy;
};
// Looks up a request path ("/app.html"; query and fragment already removed).
using AssetResolver = std::function<std::optional<ServedAsset>(std::string_view path)>;

struct WindowSpec {
    std::string label;
    std::string page;  // asset key without the leading "/", e.g. "app.html"
    std::string title;
    int width = 800;  // logical pixels
    int height = 600;
    std::optional<std::pair<int, int>> position;  // logical; none = centred on the primary work area
    bool resizable = true;
    bool visible = false;
    bool transparent = false;
    bool decorations = true;
    bool always_on_top = false;
    bool skip_taskbar = false;
    // On a Wayland compositor that offers layer surfaces: a surface above
    // everything that covers one whole monitor, instead of a top-level
    // window. Its position picks the monitor; its size is the monitor's.
    bool layer_overlay = false;
    // The label of a window whose web process this one's page shares, when
    // that window exists: no second engine process starts for it, which
    // makes the first opening quicker and saves that process's memory.
    std::optional<std::string> share_process_with;
    // A page that is drawn on: it gets every pointer move, and where GL is a
    // software rasteriser the engine features that keep a stroke's frames
    // small (renderer.hpp).
    bool drawing_surface = false;
};

// In physical pixels.
struct Monitor {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int scale = 1;
};

// The answer channel of one page command. Answers exactly once, always on
// the main thread; if it is dropped unanswered, the page's promise rejects.
class Reply {
public:
    virtual ~Reply() = default;
    virtual void resolve_json(std::string json_text) = 0;
    virtual void reject(std::string message) = 0;
};

// `args_json` is the exact text of the message's "args" as the page sent it.
using CommandHandler = std::function<void(const std::string& label, const std::string& command,
                                          const std::string& args_json, std::unique_ptr<Reply> reply)>;

// Whether the page in the window `label`, showing `origin`, may call the
// shell operation `operation` of `area` (for instance "window", "show").
using PageGrantCheck = std::function<bool(std::string_view label, std::string_view origin, std::string_view area,
                                          std::string_view operation)>;

struct ShellConfig {
    std::string app_name;
    AssetResolver assets;
    CommandHandler commands;
    // Every shell operation a page asks for is checked here first; without
    // a check, none is allowed.
    PageGrantCheck page_grants;
    // Runs once on the main thread when the loop is ready; an error is fatal.
    std::function<Status()> setup;
    // Runs on the main thread as soon as the toolkit has started, before the
    // shell builds anything: finishes this config with what was prepared
    // beside the toolkit's start. It may end the process.
    std::function<void(ShellConfig&)> complete;
    // A failure the shell cannot recover from (setup failed). Must not return.
    std::function<void(const std::string&)> fatal;
    // Opens a URL with the desktop's default handler.
    std::function<void(const std::string&)> open_url;
    // 32 x 32 RGBA, rows top to bottom; empty for none.
    std::vector<std::uint8_t> icon_rgba;
    // A window manager's close request for a window (Alt+F4, its close
    // button, WM_DELETE_WINDOW), on the main loop. The window stays: this
    // decides what becomes of it. Without it the window is destroyed.
    std::function<void(const std::string& label)> close_requested;
};

// Initialises GTK and runs the main loop until request_exit; gives the exit
// code, or an error when the application cannot be started at all.
Result<int> run(ShellConfig config);
void request_exit(int code);

Status build_window(const WindowSpec& spec);
bool window_exists(const std::string& label);
Status show(const std::string& label);
Status hide(const std::string& label);
Status focus(const std::string& label);  // raises, gives the keyboard focus, shows a hidden window
Result<bool> is_visible(const std::string& label);
Status set_always_on_top(const std::string& label, bool on);
Status set_visible_on_all_workspaces(const std::string& label, bool on);
Status set_skip_taskbar(const std::string& label, bool on);
Result<std::optional<Monitor>> current_monitor(const std::string& label);
Result<std::optional<Monitor>> primary_monitor();
Status set_position(const std::string& label, int x, int y);  // physical
Status set_size(const std::string& label, int width, int height);  // physical
Status close_window(const std::string& label);
// Calls `changed` on the main loop with whether the screen is composited
// now, and again each time a compositing manager arrives or leaves. Without
// one, a transparent window shows black where it is transparent.
void watch_compositing(std::function<void(bool composited)> changed);
// Sends an event to the page of a window: the name and the payload's JSON
// text travel as arguments of a function call, never as script source.
Status emit_to(const std::string& label, const std::string& event, const std::string& payload_json);
// The same, and `answered` runs on the main loop once the page's listeners
// are done with the event (a listener may answer with a promise) and the
// window has then shown a frame of the page, with the page's error if the
// call failed there. A page that is waited for so draws a frame as it
// answers; an unmapped window answers at once. Not called when the send fails.
Status emit_to_awaiting(const std::string& label, const std::string& event, const std::string& payload_json,
                        std::function<void(Status)> answered);

// Whether a URL may go to the desktop's default handler from a page link.
bool is_external_url_allowed(std::string_view url);

}  // namespace orvanta::shell
