// The command bridge: a page's messages to commands or its own window, answered once.
// A message is decoded and checked, then goes to the command handler or to a
// grant-checked operation on the page's own window; replies go out on the main thread.
#include "shell/shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "shell/main_thread.hpp"
#include "shell/shell_internal.hpp"
#include "util/page_message.hpp"

namespace orvanta::shell::internal {
namespace {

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
constexpr std::string_view kPageListens = "shell:page_listens";
constexpr PageOperation kPageOperations[] = {
    {"shell:window_show", "window", "show"},
    {"shell:window_focus", "window", "set_focus"},
    {"shell:start_dragging", "window", "start_dragging"},
    {"shell:window_ignore_input", "window", "set_ignore_cursor_events"},
};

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

Status shell_operation(const std::string& label, WebKitWebView* view, const std::string& message,
                       const std::string& args_json) {
    const PageOperation* op = nullptr;
    for (const auto& candidate : kPageOperations)
        if (candidate.message == message) op = &candidate;
    if (!op) return make_error(fmt::format("unknown shell operation {}", message));
    const auto& grants = state->config.page_grants;
    if (!grants || !grants(label, page_origin(view), op->area, op->operation))
        return make_error(fmt::format("the page of window \"{}\" may not call {}.{}", label, op->area, op->operation));
    if (op->operation == "show") return show_for_page(label);
    if (op->operation == "set_focus") return focus_for_page(label);
    if (op->operation == "set_ignore_cursor_events") return ignore_input_for_page(label, args_json);
    return start_dragging(label);
}

void reply_error(WebKitScriptMessageReply* reply, const std::string& text) {
    webkit_script_message_reply_return_error_message(reply, text.c_str());
}

}  // namespace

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
    // The page has its receiver and its listeners: the events held for it go out.
    if (decoded->command == kPageListens) {
        page_listens(*entry);
        JSCValue* value = jsc_value_new_string(context, "null");
        webkit_script_message_reply_return_value(reply, value);
        g_object_unref(value);
        return TRUE;
    }
    if (decoded->command.rfind("shell:", 0) == 0) {
        Status status = shell_operation(*label, entry->view, decoded->command, decoded->args);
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

}  // namespace orvanta::shell::internal
