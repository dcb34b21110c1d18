// Events to a page, sent as arguments of its deliver(), and the awaited answers.
#include "shell/shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "shell/shell_internal.hpp"

namespace orvanta::shell {

using namespace internal;

namespace {

// The page's deliver() answers with a promise that settles once its
// listeners are done; the engine hands that answer to `done`, if given.
void call_deliver(WindowEntry& e, const std::string& event, const std::string& payload_json,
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

// An event sent before the page can take it (the page loads for most of a
// second at start, and the start-up task may be done sooner) would be lost;
// so it is held. The bound is for a page that never loads: the oldest goes.
constexpr std::size_t kMostHeldEvents = 256;

void deliver_now(WindowEntry& e, HeldEvent event) {
    if (event.answered) {
        auto* pending = new PendingAnswer{std::move(event.answered)};
        event.answered = nullptr;
        call_deliver(e, event.name, event.payload_json, on_event_answered, pending);
    } else {
        call_deliver(e, event.name, event.payload_json, nullptr, nullptr);
    }
}

void send(WindowEntry& e, HeldEvent event) {
    if (e.page_loaded) return deliver_now(e, std::move(event));
    if (e.held.size() >= kMostHeldEvents) e.held.pop_front();
    e.held.push_back(std::move(event));
}

WindowEntry* entry_of(WebKitWebView* view) {
    if (!state) return nullptr;
    for (auto& [label, entry] : state->windows)
        if (entry.view == view) return &entry;
    return nullptr;
}

}  // namespace

void internal::on_load_changed(WebKitWebView* view, WebKitLoadEvent load_event, gpointer) {
    WindowEntry* e = entry_of(view);
    if (!e) return;
    if (load_event == WEBKIT_LOAD_STARTED) {
        // A new document has none of the old one's listeners.
        e->page_loaded = false;
        return;
    }
    if (load_event != WEBKIT_LOAD_FINISHED || !page_is_ours(view)) return;
    e->page_loaded = true;
    // Each is taken off the queue before it goes: delivered at most once.
    while (!e->held.empty() && e->page_loaded) {
        HeldEvent next = std::move(e->held.front());
        e->held.pop_front();
        deliver_now(*e, std::move(next));
    }
}

Status emit_to(const std::string& label, const std::string& event, const std::string& payload_json) {
    return with_window<Unit>(label, [&](WindowEntry& e) -> Status {
        send(e, HeldEvent(event, payload_json, nullptr));
        return ok_status();
    });
}

Status emit_to_awaiting(const std::string& label, const std::string& event, const std::string& payload_json,
                        std::function<void(Status)> answered) {
    return with_window<Unit>(label, [&](WindowEntry& e) -> Status {
        send(e, HeldEvent(event, payload_json, std::move(answered)));
        return ok_status();
    });
}

}  // namespace orvanta::shell
