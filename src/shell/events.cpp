// Events to a page, sent as arguments of its deliver(), and the awaited answers.
#include "shell/shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "shell/shell_internal.hpp"

namespace orvanta::shell {

using namespace internal;

namespace {

// What the delivery script answers when the document has no receiver: the
// event was not taken, and waits for the document that will take it.
constexpr const char* kNoReceiver = "orvanta:no-receiver";

// An event on its way to a page, and where it went.
struct Delivery {
    std::string label;
    std::uint64_t document;
    HeldEvent event;
    std::string error;  // of a call that failed
};

// How long a failed call waits to learn whether its document's process ended.
constexpr guint kDoubtMs = 1000;
gboolean settle_doubt(gpointer data);
void answer_when_drawn(GtkWidget* view, std::unique_ptr<Delivery> delivery);

void on_delivered(GObject* view, GAsyncResult* result, gpointer data);

// The page's deliver() answers with a promise that settles once its
// listeners are done; the engine hands that answer to on_delivered.
void call_deliver(WindowEntry& e, std::unique_ptr<Delivery> delivery) {
    static const char* body =
        "const shell = window.__orvantaShell;"
        "if (shell && typeof shell.deliver === 'function') return shell.deliver(name, payload);"
        "return noReceiver;";
    // GVariant strings must be UTF-8; our JSON text always is, but a
    // stray byte must not abort the process.
    const std::string& payload_json = delivery->event.payload_json;
    std::string payload = payload_json;
    if (!g_utf8_validate(payload.data(), static_cast<gssize>(payload.size()), nullptr)) {
        char* valid = g_utf8_make_valid(payload.data(), static_cast<gssize>(payload.size()));
        payload = valid;
        g_free(valid);
    }
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&builder, "{sv}", "name", g_variant_new_string(delivery->event.name.c_str()));
    g_variant_builder_add(&builder, "{sv}", "payload", g_variant_new_string(payload.c_str()));
    g_variant_builder_add(&builder, "{sv}", "noReceiver", g_variant_new_string(kNoReceiver));
    webkit_web_view_call_async_javascript_function(e.view, body, -1, g_variant_builder_end(&builder), nullptr,
                                                   nullptr, nullptr, on_delivered, delivery.release());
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
    gulong gone = 0;  // the view taken out of its window before it drew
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
    g_signal_handler_disconnect(view, pending->gone);
    pending->handler = g_signal_connect(pending->clock, "after-paint", G_CALLBACK(on_painted_after_answer), pending);
    return FALSE;
}

// A view replaced by another (its web process ended) draws no more; the
// page had the event all the same.
void on_view_gone(GtkWidget* view, gpointer data) {
    std::unique_ptr<PendingAnswer> pending(static_cast<PendingAnswer*>(data));
    g_signal_handler_disconnect(view, pending->handler);
    g_signal_handler_disconnect(view, pending->gone);
    finish_answer(std::move(pending), ok_status());
}

// An event the page's document did not take goes back among the held ones,
// in its place by the order it was sent.
void hold(WindowEntry& e, HeldEvent event);
void deliver_held(WindowEntry& e);

void take_back(std::unique_ptr<Delivery> delivery) {
    WindowEntry* e = state ? find(delivery->label) : nullptr;
    if (!e) return;  // the window is gone; the event's answer says it was dropped
    // A document that had said it listens has lost its receiver: the next
    // document's word is awaited. One that said so after this event went out
    // (a reload) takes it now.
    bool listening_since = e->page_listening && e->document != delivery->document;
    if (e->document == delivery->document) e->page_listening = false;
    hold(*e, std::move(delivery->event));
    if (listening_since) deliver_held(*e);
}

void on_delivered(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Delivery> delivery(static_cast<Delivery*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    bool taken = true;
    if (value && jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        taken = std::string_view(text) != kNoReceiver;
        g_free(text);
    }
    if (value) g_object_unref(value);
    // A call fails without an answer when the document's web process ends,
    // and the engine tells of that end just after: the event then goes to
    // the document loaded in its place (what the old one did is gone with it).
    if (error) {
        delivery->error = error->message;
        g_error_free(error);
        g_timeout_add(kDoubtMs, settle_doubt, delivery.release());
        return;
    }
    if (!taken) return take_back(std::move(delivery));
    answer_when_drawn(GTK_WIDGET(view), std::move(delivery));
}

// The document the event went to is gone if the view has started another
// since; otherwise the call failed there, and that is the answer.
gboolean settle_doubt(gpointer data) {
    std::unique_ptr<Delivery> delivery(static_cast<Delivery*>(data));
    WindowEntry* e = state ? find(delivery->label) : nullptr;
    if (e && e->document != delivery->document) take_back(std::move(delivery));
    else if (delivery->event.answered) std::exchange(delivery->event.answered, nullptr)(make_error(delivery->error));
    return G_SOURCE_REMOVE;
}

void answer_when_drawn(GtkWidget* view, std::unique_ptr<Delivery> delivery) {
    if (!delivery->event.answered) return;
    auto pending = std::make_unique<PendingAnswer>(PendingAnswer{std::exchange(delivery->event.answered, nullptr)});
    GtkWidget* window = gtk_widget_get_toplevel(view);
    GdkFrameClock* clock = window ? gtk_widget_get_frame_clock(window) : nullptr;
    // Nothing is drawn for a window that is not on the screen.
    if (!clock || !gtk_widget_get_mapped(window)) return finish_answer(std::move(pending), ok_status());
    pending->view = GTK_WIDGET(g_object_ref(view));
    pending->clock = GDK_FRAME_CLOCK(g_object_ref(clock));
    PendingAnswer* waiting = pending.release();
    waiting->handler = g_signal_connect_after(view, "draw", G_CALLBACK(on_drawn_after_answer), waiting);
    waiting->gone = g_signal_connect(view, "unrealize", G_CALLBACK(on_view_gone), waiting);
}

// An event sent before the page can take it (the page loads for most of a
// second at start, and the start-up task may be done sooner) would be lost;
// so it is held. The bound is for a page that never listens: the oldest goes.
constexpr std::size_t kMostHeldEvents = 256;

void hold(WindowEntry& e, HeldEvent event) {
    auto later = std::find_if(e.held.begin(), e.held.end(), [&](const HeldEvent& h) { return h.order > event.order; });
    e.held.insert(later, std::move(event));
    while (e.held.size() > kMostHeldEvents) e.held.pop_front();
}

void deliver_now(WindowEntry& e, HeldEvent event) {
    call_deliver(e, std::unique_ptr<Delivery>(new Delivery{label_of(e), e.document, std::move(event), {}}));
}

// Each is taken off the queue before it goes: delivered at most once.
void deliver_held(WindowEntry& e) {
    while (!e.held.empty() && e.page_listening) {
        HeldEvent next = std::move(e.held.front());
        e.held.pop_front();
        deliver_now(e, std::move(next));
    }
}

void send(WindowEntry& e, HeldEvent event) {
    event.order = ++e.events_sent;
    if (e.page_listening && e.held.empty()) return deliver_now(e, std::move(event));
    hold(e, std::move(event));
}

}  // namespace

WindowEntry* internal::entry_of(WebKitWebView* view) {
    if (!state) return nullptr;
    for (auto& [label, entry] : state->windows)
        if (entry.view == view) return &entry;
    return nullptr;
}

void internal::page_restarts(WindowEntry& e) {
    // A new document has none of the old one's listeners.
    ++e.document;
    e.page_listening = false;
    take_input_again(e);
}

void internal::page_listens(WindowEntry& e) {
    e.page_listening = true;
    deliver_held(e);
}

void internal::on_load_changed(WebKitWebView* view, WebKitLoadEvent load_event, gpointer) {
    WindowEntry* e = entry_of(view);
    if (e && load_event == WEBKIT_LOAD_STARTED) page_restarts(*e);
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
