#include "shell/shell.hpp"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
// Xlib's macro would shadow our Status type.
#undef Status
#endif
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "shell/layer_shell.hpp"
#include "shell/main_thread.hpp"
#include "shell/redraw_changes.hpp"
#include "shell/renderer.hpp"
#include "util/page_message.hpp"

namespace orvanta::shell {
namespace {

struct WindowEntry {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    // What the window was asked to be; put back on every show.
    bool keep_above = false;
    bool all_workspaces = false;
    bool skip_taskbar = false;
    bool layer = false;  // a layer surface: the compositor places and sizes it
};

struct ShellState {
    ShellConfig config;
    std::map<std::string, WindowEntry> windows;  // main thread only
    WebKitWebContext* context = nullptr;
    int exit_code = 0;
};

ShellState* state = nullptr;

Error window_error(const std::string& label) { return make_error(fmt::format("window \"{}\" not found", label)); }

WindowEntry* find(const std::string& label) {
    auto it = state->windows.find(label);
    return it == state->windows.end() ? nullptr : &it->second;
}

// Only what was asked for: whatever else the user gave a window through the
// window manager stays its own.
void apply_hints(WindowEntry& e) {
    GtkWindow* window = GTK_WINDOW(e.window);
    if (e.keep_above) gtk_window_set_keep_above(window, TRUE);
    if (e.all_workspaces) gtk_window_stick(window);
    if (e.skip_taskbar) {
        gtk_window_set_skip_taskbar_hint(window, TRUE);
        gtk_window_set_skip_pager_hint(window, TRUE);
    }
}

// GTK maps a window again with the states it recorded at its last unmap, and
// a window manager may drop states while a window is withdrawn (openbox never
// reports the sticky state, so GTK forgets it): a window that comes back
// gets what it was asked for again before it is mapped.
void show_with_hints(WindowEntry& e) {
    if (!gtk_widget_get_visible(e.window)) apply_hints(e);
    gtk_widget_show(e.window);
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

bool page_is_ours(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    if (!uri) return false;
    std::string_view text(uri);
    std::string prefix = fmt::format("{}/", kOrigin);
    return text.substr(0, prefix.size()) == prefix;
}

guint32 server_time(GtkWidget* widget) {
#ifdef GDK_WINDOWING_X11
    GdkWindow* gdk_window = gtk_widget_get_window(widget);
    if (gdk_window && GDK_IS_X11_WINDOW(gdk_window)) return gdk_x11_get_server_time(gdk_window);
#endif
    (void)widget;
    return GDK_CURRENT_TIME;
}

std::optional<Monitor> to_monitor(GdkMonitor* monitor) {
    if (!monitor) return std::nullopt;
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor, &geometry);
    int scale = gdk_monitor_get_scale_factor(monitor);
    if (scale < 1) scale = 1;
    return Monitor{geometry.x * scale, geometry.y * scale, geometry.width * scale, geometry.height * scale, scale};
}

// ---- the command bridge --------------------------------------------------

class PageReply final : public Reply {
public:
    PageReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}

    ~PageReply() override {
        if (!answered_.exchange(true)) answer(std::nullopt, "the command was not answered");
        else release();
    }

    void resolve_json(std::string json_text) override {
        if (answered_.exchange(true)) return;
        answer(std::move(json_text), {});
    }

    void reject(std::string message) override {
        if (answered_.exchange(true)) return;
        answer(std::nullopt, std::move(message));
    }

private:
    void answer(std::optional<std::string> json, std::string error) {
        WebKitScriptMessageReply* reply = std::exchange(reply_, nullptr);
        JSCContext* context = std::exchange(context_, nullptr);
        if (!reply) return;
        auto deliver = [reply, context, json = std::move(json), error = std::move(error)] {
            if (json) {
                JSCValue* value = jsc_value_new_string(context, json->c_str());
                webkit_script_message_reply_return_value(reply, value);
                g_object_unref(value);
            } else {
                webkit_script_message_reply_return_error_message(reply, error.c_str());
            }
            webkit_script_message_reply_unref(reply);
            g_object_unref(context);
        };
        if (on_main_thread()) deliver();
        else post_to_main(std::move(deliver));
    }

    void release() {
        WebKitScriptMessageReply* reply = std::exchange(reply_, nullptr);
        JSCContext* context = std::exchange(context_, nullptr);
        if (!reply) return;
        post_to_main([reply, context] {
            webkit_script_message_reply_unref(reply);
            g_object_unref(context);
        });
    }

    std::atomic<bool> answered_{false};
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
};

// The operations a page may ask of its own window, by message name: the
// area and operation its grants are checked against.
struct PageOperation {
    std::string_view message;
    std::string_view area;
    std::string_view operation;
};
constexpr PageOperation kPageOperations[] = {
    {"shell:window_show", "window", "show"},
    {"shell:window_focus", "window", "set_focus"},
    {"shell:start_dragging", "window", "start_dragging"},
};

Status start_dragging(const std::string& label) {
    WindowEntry* entry = find(label);
    if (!entry) return window_error(label);
    GdkDisplay* display = gtk_widget_get_display(entry->window);
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return make_error("no pointer");
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(GTK_WINDOW(entry->window), 1, x, y, GDK_CURRENT_TIME);
    return ok_status();
}

// "scheme://host[:port]" of the page a view shows.
std::string page_origin(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    GUri* parsed = uri ? g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr) : nullptr;
    if (!parsed) return {};
    std::string origin = fmt::format("{}://{}", g_uri_get_scheme(parsed), g_uri_get_host(parsed) ? g_uri_get_host(parsed) : "");
    if (g_uri_get_port(parsed) != -1) origin += fmt::format(":{}", g_uri_get_port(parsed));
    g_uri_unref(parsed);
    return origin;
}

Status shell_operation(const std::string& label, WebKitWebView* view, const std::string& message) {
    const PageOperation* op = nullptr;
    for (const auto& candidate : kPageOperations)
        if (candidate.message == message) op = &candidate;
    if (!op) return make_error(fmt::format("unknown shell operation {}", message));
    const auto& grants = state->config.page_grants;
    if (!grants || !grants(label, page_origin(view), op->area, op->operation))
        return make_error(fmt::format("the page of window \"{}\" may not call {}.{}", label, op->area, op->operation));
    if (op->operation == "show") return show(label);
    if (op->operation == "set_focus") return focus(label);
    return start_dragging(label);
}

void reply_error(WebKitScriptMessageReply* reply, const std::string& text) {
    webkit_script_message_reply_return_error_message(reply, text.c_str());
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer user_data) {
    auto* label = static_cast<std::string*>(user_data);
    WindowEntry* entry = find(*label);
    if (!entry || !page_is_ours(entry->view)) {
        reply_error(reply, "not allowed from this page");
        return TRUE;
    }
    if (!jsc_value_is_string(message)) {
        reply_error(reply, "a command message is JSON text");
        return TRUE;
    }
    // Taken as bytes with their length: a C string would end at a NUL and
    // hand on only what comes before it.
    GBytes* bytes = jsc_value_to_string_as_bytes(message);
    gsize size = 0;
    const auto* data = bytes ? static_cast<const char*>(g_bytes_get_data(bytes, &size)) : nullptr;
    std::string text(data ? data : "", data ? size : 0);
    if (bytes) g_bytes_unref(bytes);

    auto decoded = decode_page_message(text);
    if (!decoded) {
        reply_error(reply, decoded.error());
        return TRUE;
    }
    JSCContext* context = jsc_value_get_context(message);
    if (decoded->command.rfind("shell:", 0) == 0) {
        Status status = shell_operation(*label, entry->view, decoded->command);
        if (status.ok()) {
            JSCValue* value = jsc_value_new_string(context, "null");
            webkit_script_message_reply_return_value(reply, value);
            g_object_unref(value);
        } else {
            reply_error(reply, status.error());
        }
        return TRUE;
    }
    state->config.commands(*label, decoded->command, decoded->args, std::make_unique<PageReply>(reply, context));
    return TRUE;
}

// ---- the page console ------------------------------------------------------

// Wraps the page's console so each line also reaches our standard output,
// where people and tests read the program's log.
constexpr const char* kConsoleScript = R"JS((() => {
  const post = (level, args) => {
    try {
      const text = args.map((a) => {
        if (typeof a === 'string') return a;
        if (a instanceof Error) return a.stack || String(a);
        try { return JSON.stringify(a); } catch (_) { return String(a); }
      }).join(' ');
      window.webkit.messageHandlers.orvantaConsole.postMessage(level + ' ' + text);
    } catch (_) {}
  };
  for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[level].bind(console);
    console[level] = (...args) => { post(level, args); original(...args); };
  }
  window.addEventListener('error', (e) => post('error', ['Uncaught', e.error || e.message]));
  window.addEventListener('unhandledrejection', (e) => post('error', ['Unhandled rejection', e.reason]));
})();)JS";

void on_console_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer user_data) {
    auto* label = static_cast<std::string*>(user_data);
    JSCValue* message = webkit_javascript_result_get_js_value(result);
    WindowEntry* entry = find(*label);
    if (!entry || !page_is_ours(entry->view) || !jsc_value_is_string(message)) return;
    char* text = jsc_value_to_string(message);
    std::string line(text ? text : "");
    g_free(text);
    auto space = line.find(' ');
    std::string level = line.substr(0, space);
    std::string body = space == std::string::npos ? "" : line.substr(space + 1);
    for (auto& c : level) c = static_cast<char>(g_ascii_toupper(c));
    std::fprintf(stdout, "CONSOLE %s %s\n", level.c_str(), body.c_str());
    std::fflush(stdout);
}

// ---- the app-local scheme -------------------------------------------------

void on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    std::optional<ServedAsset> asset;
    if (parsed) {
        const char* host = g_uri_get_host(parsed);
        if (host && std::string_view(host) == "localhost") asset = state->config.assets(g_uri_get_path(parsed));
        g_uri_unref(parsed);
    }
    if (!asset) {
        GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", uri);
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    auto* bytes = new std::string(std::move(asset->bytes));
    GInputStream* stream = g_memory_input_stream_new_from_data(
        bytes->data(), static_cast<gssize>(bytes->size()), [](gpointer) {});
    g_object_set_data_full(G_OBJECT(stream), "orvanta-bytes", bytes,
                           [](gpointer data) { delete static_cast<std::string*>(data); });
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(bytes->size()));
    webkit_uri_scheme_response_set_content_type(response, asset->content_type.c_str());
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", asset->content_type.c_str());
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", std::string(kOrigin).c_str());
    if (asset->content_security_policy)
        soup_message_headers_append(headers, "Content-Security-Policy", asset->content_security_policy->c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

// ---- navigation, new windows, dialogs ---------------------------------------

bool opens_externally(WebKitNavigationAction* action, bool new_window) {
    if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) return false;
    if (webkit_navigation_action_get_mouse_button(action) != 1) return false;
    guint modifiers = webkit_navigation_action_get_modifiers(action);
    if (modifiers & (GDK_META_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK)) return false;
    bool ctrl_or_shift = modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    return new_window || ctrl_or_shift;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    std::string uri = webkit_uri_request_get_uri(request) ? webkit_uri_request_get_uri(request) : "";
    bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;

    if (is_external_url_allowed(uri) && opens_externally(action, new_window)) {
        if (state->config.open_url) state->config.open_url(uri);
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    std::string prefix = fmt::format("{}/", kOrigin);
    bool ours = uri.rfind(prefix, 0) == 0;
    if (new_window || !ours) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    webkit_policy_decision_use(decision);
    return TRUE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void on_dialog_response(GtkDialog* dialog, gint response, gpointer data) {
    auto* script_dialog = static_cast<WebKitScriptDialog*>(data);
    if (webkit_script_dialog_get_dialog_type(script_dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM)
        webkit_script_dialog_confirm_set_confirmed(script_dialog, response == GTK_RESPONSE_OK);
    webkit_script_dialog_close(script_dialog);
    webkit_script_dialog_unref(script_dialog);
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer) {
    WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
    if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GtkWidget* box = gtk_message_dialog_new(
        GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr, GTK_DIALOG_DESTROY_WITH_PARENT,
        type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
        type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_BUTTONS_OK : GTK_BUTTONS_OK_CANCEL, "%s",
        webkit_script_dialog_get_message(dialog));
    gtk_window_set_title(GTK_WINDOW(box), state->config.app_name.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    g_signal_connect(box, "response", G_CALLBACK(on_dialog_response), webkit_script_dialog_ref(dialog));
    gtk_widget_show_all(box);
    return TRUE;
}

void on_window_destroy(GtkWidget* widget, gpointer data) {
    auto* label = static_cast<std::string*>(data);
    if (state) {
        auto it = state->windows.find(*label);
        if (it != state->windows.end() && it->second.window == widget) state->windows.erase(it);
    }
}

GdkPixbuf* icon_pixbuf() {
    const auto& rgba = state->config.icon_rgba;
    if (rgba.size() != 32 * 32 * 4) return nullptr;
    auto* copy = static_cast<guchar*>(g_memdup2(rgba.data(), rgba.size()));
    return gdk_pixbuf_new_from_data(copy, GDK_COLORSPACE_RGB, TRUE, 8, 32, 32, 32 * 4,
                                    [](guchar* pixels, gpointer) { g_free(pixels); }, nullptr);
}

// Features this WebKit does not know are left alone.
static void apply_features(WebKitSettings* settings, const std::vector<std::pair<std::string, bool>>& wanted) {
    if (wanted.empty()) return;
    WebKitFeatureList* all = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(all); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(all, i);
        for (const auto& [id, on] : wanted) {
            if (id == webkit_feature_get_identifier(feature)) webkit_settings_set_feature_enabled(settings, feature, on);
        }
    }
    webkit_feature_list_unref(all);
}

Status build_on_main(const WindowSpec& spec) {
    if (find(spec.label)) return make_error(fmt::format("a window labelled \"{}\" already exists", spec.label));

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!window) return make_error("the window could not be created");
    gtk_window_set_title(GTK_WINDOW(window), spec.title.c_str());
    gtk_window_set_decorated(GTK_WINDOW(window), spec.decorations);
    gtk_window_set_resizable(GTK_WINDOW(window), spec.resizable);
    if (spec.resizable) {
        gtk_window_set_default_size(GTK_WINDOW(window), spec.width, spec.height);
    } else {
        gtk_widget_set_size_request(window, spec.width, spec.height);
    }
    if (spec.always_on_top) gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
    if (spec.skip_taskbar) {
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
        gtk_window_set_skip_pager_hint(GTK_WINDOW(window), TRUE);
    }
    if (GdkPixbuf* icon = icon_pixbuf()) {
        gtk_window_set_icon(GTK_WINDOW(window), icon);
        g_object_unref(icon);
    }
    if (spec.transparent) {
        GdkScreen* screen = gtk_widget_get_screen(window);
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(window, visual);
        gtk_widget_set_app_paintable(window, TRUE);
    }
    // Before the window is realized: that is when its surface gets its role.
    bool layer = spec.layer_overlay && layer_shell::usable();
    if (layer) {
        layer_shell::make_overlay(GTK_WINDOW(window));
    } else if (spec.position) {
        gtk_window_move(GTK_WINDOW(window), spec.position->first, spec.position->second);
    } else {
        GdkDisplay* display = gtk_widget_get_display(window);
        if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) {
            GdkRectangle area;
            gdk_monitor_get_workarea(primary, &area);
            gtk_window_move(GTK_WINDOW(window), area.x + (area.width - spec.width) / 2,
                            area.y + (area.height - spec.height) / 2);
        }
    }

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    auto* label_copy = new std::string(spec.label);
    g_object_set_data_full(G_OBJECT(content), "orvanta-label", label_copy,
                           [](gpointer p) { delete static_cast<std::string*>(p); });
    g_signal_connect(content, "script-message-with-reply-received::orvanta", G_CALLBACK(on_script_message),
                     label_copy);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "orvanta", nullptr);
    g_signal_connect(content, "script-message-received::orvantaConsole", G_CALLBACK(on_console_message), label_copy);
    webkit_user_content_manager_register_script_message_handler(content, "orvantaConsole");
    WebKitUserScript* console_script =
        webkit_user_script_new(kConsoleScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, console_script);
    webkit_user_script_unref(console_script);

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, g_getenv("ORVANTA_DEVTOOLS") != nullptr);
    // Only on X11, where the program tests run each renderer path; on a
    // Wayland layer surface the engine keeps its defaults.
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default()))
        apply_features(settings, spec.drawing_surface ? chosen_page_features() : chosen_document_features());

    // A related view runs in its relative's web process (and so its context);
    // its own content manager and settings still apply to its page alone.
    WindowEntry* relative = spec.share_process_with ? find(*spec.share_process_with) : nullptr;
    auto* view = relative ? WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", relative->view,
                                                         "user-content-manager", content, "settings", settings,
                                                         nullptr))
                          : WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", state->context,
                                                         "user-content-manager", content, "settings", settings,
                                                         nullptr));
    g_object_unref(content);
    g_object_unref(settings);
    if (spec.transparent) {
        GdkRGBA clear = {0, 0, 0, 0};
        webkit_web_view_set_background_color(view, &clear);
    }
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
    g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);

    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    auto* destroy_label = new std::string(spec.label);
    g_signal_connect_data(window, "destroy", G_CALLBACK(on_window_destroy), destroy_label,
                          [](gpointer p, GClosure*) { delete static_cast<std::string*>(p); }, GConnectFlags(0));
    state->windows[spec.label] = WindowEntry{window, view, spec.always_on_top, false, spec.skip_taskbar, layer};

    std::string uri = fmt::format("{}/{}", kOrigin, spec.page);
    webkit_web_view_load_uri(view, uri.c_str());
    gtk_widget_show(GTK_WIDGET(view));
    gtk_widget_realize(window);
    // Without a GPU, WebKit's whole-window paint of every frame and the X
    // server's copies of it outweighed the page's own work for a stroke.
    if (spec.drawing_surface && GDK_IS_X11_DISPLAY(gdk_display_get_default()) && chosen_redraw_only_changes())
        redraw_only_changes(window, GTK_WIDGET(view));
    if (spec.visible) gtk_widget_show(window);
    return ok_status();
}

gboolean run_setup(gpointer) {
    Status status = state->config.setup ? state->config.setup() : ok_status();
    if (!status.ok()) state->config.fatal(status.error());
    return G_SOURCE_REMOVE;
}

}  // namespace

bool is_external_url_allowed(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://", "mailto:", "tel:"}) {
        if (url.size() >= scheme.size() && g_ascii_strncasecmp(url.data(), scheme.data(), scheme.size()) == 0)
            return true;
    }
    return false;
}

Result<int> run(ShellConfig config) {
    mark_main_thread();
    // Placement, keep-above and the X grab need X11, so X11 comes first (on
    // a Wayland session through XWayland). A compositor that offers layer
    // surfaces gives the overlay all of that natively, and only to a Wayland
    // client: there Wayland comes first.
    gdk_set_allowed_backends(layer_shell::offered_by_session() ? "wayland,x11" : "x11,wayland");
    if (!gtk_init_check(nullptr, nullptr)) return make_error("cannot open a display");
    state = new ShellState{std::move(config), {}, nullptr, 0};
    state->context = webkit_web_context_get_default();
    std::string scheme(kScheme);
    webkit_web_context_register_uri_scheme(state->context, scheme.c_str(), on_scheme_request, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(state->context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

    g_idle_add(run_setup, nullptr);
    gtk_main();
    return state->exit_code;
}

void request_exit(int code) {
    post_to_main([code] {
        if (!state) return;
        state->exit_code = code;
        gtk_main_quit();
    });
}

Status build_window(const WindowSpec& spec) {
    return run_on_main_sync([&]() -> Status {
        if (!state) return make_error("the shell is not running");
        return build_on_main(spec);
    });
}

bool window_exists(const std::string& label) {
    return run_on_main_sync([&] { return state && find(label) != nullptr; });
}

Status show(const std::string& label) {
    return with_window<Unit>(label, [](WindowEntry& e) -> Status {
        show_with_hints(e);
        return ok_status();
    });
}

Status hide(const std::string& label) {
    return with_window<Unit>(label, [](WindowEntry& e) -> Status {
        gtk_widget_hide(e.window);
        return ok_status();
    });
}

Status focus(const std::string& label) {
    return with_window<Unit>(label, [](WindowEntry& e) -> Status {
        show_with_hints(e);
        // Activation takes the focus from a full-screen window, which a
        // window manager stacks above every kept-above one while it has it;
        // the raise serves those that refuse the activation.
        gtk_window_present_with_time(GTK_WINDOW(e.window), server_time(e.window));
        if (GdkWindow* gdk_window = gtk_widget_get_window(e.window)) gdk_window_raise(gdk_window);
        gtk_widget_grab_focus(GTK_WIDGET(e.view));
        return ok_status();
    });
}

Result<bool> is_visible(const std::string& label) {
    return with_window<bool>(label, [](WindowEntry& e) -> Result<bool> { return gtk_widget_get_visible(e.window) != 0; });
}

Status set_always_on_top(const std::string& label, bool on) {
    return with_window<Unit>(label, [on](WindowEntry& e) -> Status {
        e.keep_above = on;
        gtk_window_set_keep_above(GTK_WINDOW(e.window), on);
        return ok_status();
    });
}

Status set_visible_on_all_workspaces(const std::string& label, bool on) {
    return with_window<Unit>(label, [on](WindowEntry& e) -> Status {
        e.all_workspaces = on;
        if (on) gtk_window_stick(GTK_WINDOW(e.window));
        else gtk_window_unstick(GTK_WINDOW(e.window));
        return ok_status();
    });
}

Status set_skip_taskbar(const std::string& label, bool on) {
    return with_window<Unit>(label, [on](WindowEntry& e) -> Status {
        e.skip_taskbar = on;
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(e.window), on);
        gtk_window_set_skip_pager_hint(GTK_WINDOW(e.window), on);
        return ok_status();
    });
}

Result<std::optional<Monitor>> current_monitor(const std::string& label) {
    return with_window<std::optional<Monitor>>(label, [](WindowEntry& e) -> Result<std::optional<Monitor>> {
        gtk_widget_realize(e.window);
        GdkWindow* gdk_window = gtk_widget_get_window(e.window);
        if (!gdk_window) return make_error("the window has no native surface");
        return to_monitor(gdk_display_get_monitor_at_window(gtk_widget_get_display(e.window), gdk_window));
    });
}

Result<std::optional<Monitor>> primary_monitor() {
    return run_on_main_sync([]() -> Result<std::optional<Monitor>> {
        GdkDisplay* display = gdk_display_get_default();
        if (!display) return make_error("no display");
        return to_monitor(gdk_display_get_primary_monitor(display));
    });
}

Status set_position(const std::string& label, int x, int y) {
    return with_window<Unit>(label, [x, y](WindowEntry& e) -> Status {
        if (e.layer) {
            // A layer surface covers the monitor at that point.
            GdkDisplay* display = gtk_widget_get_display(e.window);
            for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
                GdkMonitor* monitor = gdk_display_get_monitor(display, i);
                std::optional<Monitor> m = to_monitor(monitor);
                if (m && x >= m->x && y >= m->y && x < m->x + m->width && y < m->y + m->height) {
                    layer_shell::set_monitor(GTK_WINDOW(e.window), monitor);
                    break;
                }
            }
            return ok_status();
        }
        int scale = std::max(1, gtk_widget_get_scale_factor(e.window));
        gtk_window_move(GTK_WINDOW(e.window), x / scale, y / scale);
        return ok_status();
    });
}

Status set_size(const std::string& label, int width, int height) {
    return with_window<Unit>(label, [width, height](WindowEntry& e) -> Status {
        if (e.layer) return ok_status();  // anchored to every edge
        int scale = std::max(1, gtk_widget_get_scale_factor(e.window));
        if (gtk_window_get_resizable(GTK_WINDOW(e.window))) {
            gtk_window_resize(GTK_WINDOW(e.window), width / scale, height / scale);
        } else {
            gtk_widget_set_size_request(e.window, width / scale, height / scale);
        }
        return ok_status();
    });
}

Status close_window(const std::string& label) {
    return with_window<Unit>(label, [](WindowEntry& e) -> Status {
        gtk_widget_destroy(e.window);
        return ok_status();
    });
}

void watch_compositing(std::function<void(bool composited)> changed) {
    post_to_main([changed = std::move(changed)] {
        GdkScreen* screen = gdk_screen_get_default();
        if (!screen) return;
        auto* callback = new std::function<void(bool)>(changed);
        g_signal_connect_data(
            screen, "composited-changed",
            G_CALLBACK(+[](GdkScreen* s, gpointer data) {
                (*static_cast<std::function<void(bool)>*>(data))(gdk_screen_is_composited(s) != FALSE);
            }),
            callback, [](gpointer data, GClosure*) { delete static_cast<std::function<void(bool)>*>(data); },
            GConnectFlags(0));
        (*callback)(gdk_screen_is_composited(screen) != FALSE);
    });
}

namespace {

// The page's deliver() answers with a promise that settles once its
// listeners are done; the engine hands that answer to `done`, if given.
void deliver_event(WindowEntry& e, const std::string& event, const std::string& payload_json,
                   GAsyncReadyCallback done, gpointer done_data) {
    static const char* body =
        "const shell = window.__orvantaShell;"
        "if (shell && typeof shell.deliver === 'function') return shell.deliver(name, payload);"
        "return null;";
    // GVariant strings must be UTF-8; our JSON text always is, but a
    // stray byte must not abort the process.
    std::string payload = payload_json;
    if (!g_utf8_validate(payload.data(), static_cast<gssize>(payload.size()), nullptr)) {
        char* valid = g_utf8_make_valid(payload.data(), static_cast<gssize>(payload.size()));
        payload = valid;
        g_free(valid);
    }
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&builder, "{sv}", "name", g_variant_new_string(event.c_str()));
    g_variant_builder_add(&builder, "{sv}", "payload", g_variant_new_string(payload.c_str()));
    webkit_web_view_call_async_javascript_function(e.view, body, -1, g_variant_builder_end(&builder), nullptr,
                                                   nullptr, nullptr, done, done_data);
}

// An answer travels on once the window has shown a frame of the page made
// after the answer: the page's frames reach the window behind its script, so
// the answer alone does not say that the screen shows what the page did
// before it. A page that waits for such an answer draws a frame as it
// answers.
struct PendingAnswer {
    std::function<void(Status)> answered;
    GtkWidget* view = nullptr;
    GdkFrameClock* clock = nullptr;
    gulong handler = 0;
};

void finish_answer(std::unique_ptr<PendingAnswer> pending, Status status) {
    if (pending->view) g_object_unref(pending->view);
    if (pending->clock) g_object_unref(pending->clock);
    pending->answered(std::move(status));
}

void on_painted_after_answer(GdkFrameClock* clock, gpointer data) {
    std::unique_ptr<PendingAnswer> pending(static_cast<PendingAnswer*>(data));
    g_signal_handler_disconnect(clock, pending->handler);
    // The X server has carried out the paint before anyone reads the screen.
    gdk_display_sync(gtk_widget_get_display(pending->view));
    finish_answer(std::move(pending), ok_status());
}

// The view draws within the window's paint; the paint ends after it.
gboolean on_drawn_after_answer(GtkWidget* view, cairo_t*, gpointer data) {
    auto* pending = static_cast<PendingAnswer*>(data);
    g_signal_handler_disconnect(view, pending->handler);
    pending->handler = g_signal_connect(pending->clock, "after-paint", G_CALLBACK(on_painted_after_answer), pending);
    return FALSE;
}

void on_event_answered(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingAnswer> pending(static_cast<PendingAnswer*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (value) g_object_unref(value);
    if (error) {
        Status failed = make_error(error->message);
        g_error_free(error);
        return finish_answer(std::move(pending), std::move(failed));
    }
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GdkFrameClock* clock = window ? gtk_widget_get_frame_clock(window) : nullptr;
    // Nothing is drawn for a window that is not on the screen.
    if (!clock || !gtk_widget_get_mapped(window)) return finish_answer(std::move(pending), ok_status());
    pending->view = GTK_WIDGET(g_object_ref(view));
    pending->clock = GDK_FRAME_CLOCK(g_object_ref(clock));
    PendingAnswer* waiting = pending.release();
    waiting->handler = g_signal_connect_after(view, "draw", G_CALLBACK(on_drawn_after_answer), waiting);
}

}  // namespace

Status emit_to(const std::string& label, const std::string& event, const std::string& payload_json) {
    return with_window<Unit>(label, [&](WindowEntry& e) -> Status {
        deliver_event(e, event, payload_json, nullptr, nullptr);
        return ok_status();
    });
}

Status emit_to_awaiting(const std::string& label, const std::string& event, const std::string& payload_json,
                        std::function<void(Status)> answered) {
    return with_window<Unit>(label, [&](WindowEntry& e) -> Status {
        deliver_event(e, event, payload_json, on_event_answered, new PendingAnswer{std::move(answered)});
        return ok_status();
    });
}

}  // namespace orvanta::shell
