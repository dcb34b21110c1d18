#include "system/capture_dbus.hpp"

#include <atomic>
#include <cstring>
#include <unistd.h>

#include <gio/gio.h>

#include <fmt/format.h>

#include "system/png.hpp"

namespace orvanta {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShellName = "org.gnome.Shell.Screenshot";
constexpr const char* kShellPath = "/org/gnome/Shell/Screenshot";

std::string take_error(GError* error) {
    std::string text = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

bool means_service_missing(const GError* error) {
    if (!error || error->domain != G_DBUS_ERROR) return false;
    switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_UNKNOWN_METHOD:
        case G_DBUS_ERROR_UNKNOWN_INTERFACE:
        case G_DBUS_ERROR_UNKNOWN_OBJECT: return true;
        default: return false;
    }
}

// A private connection with its own main context pushed for this thread, so
// signals are delivered here and nowhere else while the capture waits.
class PrivateBus {
public:
    PrivateBus() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
    ~PrivateBus() {
        if (connection_) {
            g_dbus_connection_close_sync(connection_, nullptr, nullptr);
            g_object_unref(connection_);
        }
        while (g_main_context_iteration(context_, FALSE)) {
        }
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    Status open(const std::string& address) {
        GError* error = nullptr;
        std::string addr = address;
        if (addr.empty()) {
            gchar* session = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
            if (!session) return make_error(fmt::format("Could not reach the session bus: {}", take_error(error)));
            addr = session;
            g_free(session);
        }
        connection_ = g_dbus_connection_new_for_address_sync(
            addr.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!connection_) return make_error(fmt::format("Could not reach the session bus: {}", take_error(error)));
        return ok_status();
    }

    GDBusConnection* connection() const { return connection_; }
    GMainContext* context() const { return context_; }

private:
    GMainContext* context_;
    GDBusConnection* connection_ = nullptr;
};

struct ResponseWait {
    std::string portal_sender;
    std::string request_path;
    bool answered = false;
    bool timed_out = false;
    guint32 response = 2;
    std::string uri;
};

void on_response(GDBusConnection*, const gchar* sender, const gchar* path, const gchar*, const gchar*,
                 GVariant* parameters, gpointer data) {
    auto* wait = static_cast<ResponseWait*>(data);
    // Anyone on the bus can emit a Response on our request path; only the
    // portal that took the call may end it.
    if (wait->answered || !sender || wait->portal_sender != sender || wait->request_path != path) return;
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &wait->response, &results);
    const gchar* uri = nullptr;
    if (g_variant_lookup(results, "uri", "&s", &uri) && uri) wait->uri = uri;
    g_variant_unref(results);
    wait->answered = true;
}

gboolean on_timeout(gpointer data) {
    static_cast<ResponseWait*>(data)->timed_out = true;
    return G_SOURCE_REMOVE;
}

std::string request_token() {
    static std::atomic<unsigned> counter{0};
    return fmt::format("orvanta_{}_{}", ::getpid(), counter.fetch_add(1) + 1);
}

std::string sender_path_part(const char* unique_name) {
    std::string part = unique_name[0] == ':' ? unique_name + 1 : unique_name;
    for (char& c : part) {
        if (c == '.') c = '_';
    }
    return part;
}

Result<RgbaImage> read_picture_uri(const std::string& uri) {
    GError* error = nullptr;
    gchar* path = g_filename_from_uri(uri.c_str(), nullptr, &error);
    if (!path) return make_error(fmt::format("The portal gave an unreadable picture {}: {}", uri, take_error(error)));
    std::string file = path;
    g_free(path);
    return decode_png_file(file);
}

}  // namespace

Result<RgbaImage> capture_with_portal(const DbusCaptureOptions& options, bool* service_missing) {
    if (service_missing) *service_missing = false;
    PrivateBus bus;
    if (auto s = bus.open(options.bus_address); !s) return make_error(s.error());
    GDBusConnection* c = bus.connection();

    const std::string token = request_token();
    ResponseWait wait;
    wait.request_path = fmt::format("{}/request/{}/{}", kPortalPath, sender_path_part(g_dbus_connection_get_unique_name(c)), token);
    // Subscribed before the call, so a quick Response is not missed.
    const guint subscription = g_dbus_connection_signal_subscribe(
        c, nullptr, "org.freedesktop.portal.Request", "Response", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        on_response, &wait, nullptr);

    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&builder, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&builder, "{sv}", "interactive", g_variant_new_boolean(FALSE));
    g_variant_builder_add(&builder, "{sv}", "modal", g_variant_new_boolean(FALSE));
    GDBusMessage* call = g_dbus_message_new_method_call(kPortalName, kPortalPath, "org.freedesktop.portal.Screenshot",
                                                        "Screenshot");
    g_dbus_message_set_body(call, g_variant_new("(sa{sv})", "", &builder));
    GError* error = nullptr;
    GDBusMessage* reply = g_dbus_connection_send_message_with_reply_sync(
        c, call, G_DBUS_SEND_MESSAGE_FLAGS_NONE, static_cast<gint>(options.timeout.count()), nullptr, nullptr, &error);
    g_object_unref(call);
    if (reply && g_dbus_message_to_gerror(reply, &error)) {
        g_object_unref(reply);
        reply = nullptr;
    }
    if (!reply) {
        g_dbus_connection_signal_unsubscribe(c, subscription);
        if (service_missing) *service_missing = means_service_missing(error);
        return make_error(fmt::format("The screenshot portal failed: {}", take_error(error)));
    }
    const char* replier = g_dbus_message_get_sender(reply);
    wait.portal_sender = replier ? replier : "";
    GVariant* body = g_dbus_message_get_body(reply);
    if (body && g_variant_is_of_type(body, G_VARIANT_TYPE("(o)"))) {
        const gchar* handle = nullptr;
        g_variant_get(body, "(&o)", &handle);
        // Portals before version 0.9 chose their own request path.
        if (handle) wait.request_path = handle;
    }
    g_object_unref(reply);

    GSource* timer = g_timeout_source_new(static_cast<guint>(options.timeout.count()));
    g_source_set_callback(timer, on_timeout, &wait, nullptr);
    g_source_attach(timer, bus.context());
    while (!wait.answered && !wait.timed_out) g_main_context_iteration(bus.context(), TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    g_dbus_connection_signal_unsubscribe(c, subscription);

    if (!wait.answered) {
        g_dbus_connection_call(c, kPortalName, wait.request_path.c_str(), "org.freedesktop.portal.Request", "Close",
                               nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
        g_dbus_connection_flush_sync(c, nullptr, nullptr);
        return make_error("The screenshot portal did not answer in time");
    }
    if (wait.response == 1) return make_error("The screenshot was cancelled");
    if (wait.response != 0) return make_error("The screenshot was refused");
    if (wait.uri.empty()) return make_error("The screenshot portal gave no picture");
    return read_picture_uri(wait.uri);
}

Result<RgbaImage> capture_with_gnome_shell(const DbusCaptureOptions& options, bool* service_missing) {
    if (service_missing) *service_missing = false;
    PrivateBus bus;
    if (auto s = bus.open(options.bus_address); !s) return make_error(s.error());

    GError* error = nullptr;
    gchar* folder = g_dir_make_tmp("orvanta-screenshot-XXXXXX", &error);
    if (!folder) return make_error(fmt::format("Could not make a temporary folder: {}", take_error(error)));
    const std::string dir = folder;
    g_free(folder);
    const std::string target = dir + "/screen.png";

    GVariant* reply = g_dbus_connection_call_sync(
        bus.connection(), kShellName, kShellPath, kShellName, "Screenshot",
        g_variant_new("(bbs)", FALSE, FALSE, target.c_str()), G_VARIANT_TYPE("(bs)"), G_DBUS_CALL_FLAGS_NONE,
        static_cast<gint>(options.timeout.count()), nullptr, &error);

    Result<RgbaImage> result = make_error("GNOME Shell could not take the screenshot");
    if (!reply) {
        if (service_missing) *service_missing = means_service_missing(error);
        result = make_error(fmt::format("GNOME Shell could not take the screenshot: {}", take_error(error)));
    } else {
        gboolean success = FALSE;
        const gchar* used = nullptr;
        g_variant_get(reply, "(b&s)", &success, &used);
        // Only our own file is read: a different name would be a path the
        // caller never chose.
        if (success && used && target == used) result = decode_png_file(target);
        g_variant_unref(reply);
    }
    ::unlink(target.c_str());
    ::rmdir(dir.c_str());
    return result;
}

}  // namespace orvanta
