#include "lib/single_instance.hpp"

#include <gio/gio.h>

#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "lib/app.hpp"
#include "lib/shell_window_host.hpp"
#include "lib/windows.hpp"

namespace orvanta {
namespace {

constexpr const char* kIntrospection =
    "<node>"
    "  <interface name='org.SingleInstance.DBus'>"
    "    <method name='ExecuteCallback'>"
    "      <arg type='as' name='args' direction='in'/>"
    "      <arg type='s' name='cwd' direction='in'/>"
    "    </method>"
    "  </interface>"
    "</node>";

// org.freedesktop.DBus.RequestName flags and answers.
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;
constexpr guint32 kAlreadyOwner = 4;
constexpr guint32 kExists = 3;

// Any caller on the session bus may call us. What a command line and its
// folder need is far below these; more is refused before we copy it out.
// GDBus has already received and parsed the whole message by then (only
// the bus daemon's and the library's own limits bound its size), so these
// limits bound what we copy, keep and hand to the windows, not what is
// parsed.
constexpr gsize kMostHandOverBytes = gsize{1} << 20;
constexpr gsize kMostHandOverArguments = 4096;

// The owner may be going away as we call it; the name is then free for us.
constexpr int kClaimAttempts = 3;

std::string take_error(GError* error) {
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

// D-Bus strings must be UTF-8. A file name in another encoding is converted
// as GLib's file-name settings say; other stray bytes become U+FFFD.
std::string as_utf8(const std::string& text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
    gsize written = 0;
    if (gchar* converted = g_filename_to_utf8(text.data(), static_cast<gssize>(text.size()), nullptr, &written, nullptr)) {
        std::string out(converted, written);
        g_free(converted);
        if (out.find('\0') == std::string::npos) return out;
    }
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string out = valid;
    g_free(valid);
    return out;
}

// The owner went away between our request and our call: the name may be
// free for us now.
bool owner_vanished(const GError* error) {
    return error && error->domain == G_DBUS_ERROR &&
           (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN || error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

}  // namespace

struct SingleInstance::Impl {
    SecondInstanceCallback callback;
    std::chrono::milliseconds timeout{kHandOverTimeout};
    std::string failure;
    GDBusConnection* connection = nullptr;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    guint registration = 0;
    bool owner = false;
    std::thread bus_thread;

    static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                               GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (g_strcmp0(method, "ExecuteCallback") != 0) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                                       "unknown method");
            return;
        }
        GVariant* arg_list = g_variant_get_child_value(parameters, 0);
        const gsize count = g_variant_n_children(arg_list);
        g_variant_unref(arg_list);
        if (g_variant_get_size(parameters) > kMostHandOverBytes || count > kMostHandOverArguments) {
            g_dbus_method_invocation_return_dbus_error(
                invocation, "org.freedesktop.DBus.Error.LimitsExceeded",
                fmt::format("a hand-over takes at most {} arguments and {} bytes in all", kMostHandOverArguments,
                            kMostHandOverBytes)
                    .c_str());
            return;
        }
        gchar** raw_args = nullptr;
        const gchar* cwd = nullptr;
        g_variant_get(parameters, "(^as&s)", &raw_args, &cwd);
        std::vector<std::string> args;
        for (gchar** a = raw_args; a && *a; ++a) args.emplace_back(*a);
        std::string directory = cwd ? cwd : "";
        g_strfreev(raw_args);
        // Answer first: the second launch should not wait for our windows.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        if (self->callback) self->callback(std::move(args), std::move(directory));
    }

    bool connect(const std::string& address) {
        if (address.empty()) return false;
        GError* error = nullptr;
        connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!connection) {
            take_error(error);
            return false;
        }
        g_dbus_connection_set_exit_on_close(connection, FALSE);
        return true;
    }

    // Registered before the name is requested, in a context nobody runs
    // yet: a launch that finds the name then always finds the object, and
    // its call waits until serve() answers it.
    bool export_object() {
        static const GDBusInterfaceVTable vtable = {on_method_call, nullptr, nullptr, {}};
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        if (!node) return false;
        g_main_context_push_thread_default(context);
        registration = g_dbus_connection_register_object(connection, kSingleInstanceObjectPath, node->interfaces[0],
                                                         &vtable, this, nullptr, nullptr);
        g_main_context_pop_thread_default(context);
        g_dbus_node_info_unref(node);
        return registration != 0;
    }

    void unexport_object() {
        if (registration) g_dbus_connection_unregister_object(connection, registration);
        registration = 0;
    }

    Result<guint32> request_name() {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", kSingleInstanceBusName, kDoNotQueue), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
        if (!reply) return make_error(take_error(error));
        guint32 answer = 0;
        g_variant_get(reply, "(u)", &answer);
        g_variant_unref(reply);
        return answer;
    }

    // Ok, or the error; `vanished` tells whether the owner was gone.
    Status call_owner(const std::vector<std::string>& args, const std::string& cwd, bool& vanished) {
        std::vector<std::string> texts;
        for (const auto& a : args) texts.push_back(as_utf8(a));
        std::vector<const gchar*> argv;
        for (const auto& a : texts) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        const std::string directory = as_utf8(cwd);
        GError* error = nullptr;
        // The running instance answers at once, before it shows anything; an
        // owner that takes longer, or answers something else, is not one.
        GVariant* reply = g_dbus_connection_call_sync(
            connection, kSingleInstanceBusName, kSingleInstanceObjectPath, kSingleInstanceInterface,
            "ExecuteCallback", g_variant_new("(^ass)", argv.data(), directory.c_str()), G_VARIANT_TYPE_UNIT,
            G_DBUS_CALL_FLAGS_NONE, static_cast<gint>(timeout.count()), nullptr, &error);
        vanished = owner_vanished(error);
        if (!reply) {
            if (error && error->domain == G_IO_ERROR && error->code == G_IO_ERROR_TIMED_OUT) {
                g_error_free(error);
                return make_error(fmt::format("no answer within {} ms", timeout.count()));
            }
            return make_error(take_error(error));
        }
        g_variant_unref(reply);
        return ok_status();
    }

    void close() {
        if (loop) {
            // Queued in the bus context, so it also ends a loop that has not
            // started running yet.
            g_main_context_invoke(
                context,
                [](gpointer data) -> gboolean {
                    g_main_loop_quit(static_cast<GMainLoop*>(data));
                    return G_SOURCE_REMOVE;
                },
                loop);
            if (bus_thread.joinable()) bus_thread.join();
            g_main_loop_unref(loop);
            loop = nullptr;
        }
        if (connection) {
            unexport_object();
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
            connection = nullptr;
        }
        if (context) {
            g_main_context_unref(context);
            context = nullptr;
        }
    }
};

SingleInstance::SingleInstance(SecondInstanceCallback callback, std::chrono::milliseconds timeout)
    : impl_(std::make_unique<Impl>()) {
    impl_->callback = std::move(callback);
    impl_->timeout = timeout;
}

const std::string& SingleInstance::failure() const { return impl_->failure; }

SingleInstance::~SingleInstance() { impl_->close(); }

std::string SingleInstance::session_bus_address() {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!address) {
        take_error(error);
        return {};
    }
    std::string text = address;
    g_free(address);
    return text;
}

SingleInstance::Claim SingleInstance::claim(const std::vector<std::string>& args, const std::string& cwd) {
    return claim_on(session_bus_address(), args, cwd);
}

SingleInstance::Claim SingleInstance::claim_on(const std::string& address, const std::vector<std::string>& args,
                                               const std::string& cwd) {
    impl_->failure.clear();
    if (!impl_->connection && !impl_->connect(address)) return Claim::no_bus;
    if (!impl_->context) impl_->context = g_main_context_new();
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        if (!impl_->registration && !impl_->export_object()) return Claim::no_bus;
        auto answer = impl_->request_name();
        if (!answer.ok()) return Claim::no_bus;
        if (*answer == kPrimaryOwner || *answer == kAlreadyOwner) {
            impl_->owner = true;
            return Claim::first;
        }
        impl_->unexport_object();
        if (*answer != kExists) return Claim::no_bus;
        bool vanished = false;
        Status told = impl_->call_owner(args, cwd, vanished);
        if (told.ok()) return Claim::handed_over;
        impl_->failure = told.error();
        if (!vanished) break;
    }
    // Starting a second overlay beside whoever holds the name would be worse
    // than ending; ending quietly would hide that nothing was shown.
    return Claim::failed;
}

void SingleInstance::serve() {
    if (!impl_->owner || impl_->loop) return;
    impl_->loop = g_main_loop_new(impl_->context, FALSE);
    try {
        impl_->bus_thread = std::thread([impl = impl_.get()] {
            g_main_context_push_thread_default(impl->context);
            g_main_loop_run(impl->loop);
            g_main_context_pop_thread_default(impl->context);
        });
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "[Orvanta] the single-instance thread could not start: %s\n", e.what());
        std::fflush(stderr);
    }
}

void on_second_instance(WindowHost& windows, AppState* state, const std::vector<std::string>&, const std::string&) {
    (void)show_main_window(windows, state);
}

namespace {

SingleInstance& program_instance() {
    // Never destroyed: the name is held until the process ends.
    static auto* instance = new SingleInstance([](std::vector<std::string> args, std::string cwd) {
        on_second_instance(shell_window_host(), find_app_state(), args, cwd);
    });
    return *instance;
}

std::vector<std::string> own_arguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        args.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

std::string current_directory() {
    gchar* dir = g_get_current_dir();
    std::string text = dir ? dir : "";
    g_free(dir);
    return text;
}

SingleInstance::Claim claim_program_instance(const std::string& address, const std::vector<std::string>& args,
                                             const std::string& cwd) {
    SingleInstance& instance = program_instance();
    SingleInstance::Claim claim = instance.claim_on(address, args, cwd);
    switch (claim) {
    case SingleInstance::Claim::failed:
        std::fprintf(stderr, "[Orvanta] could not hand over to the running instance: %s\n", instance.failure().c_str());
        std::fflush(stderr);
        break;
    case SingleInstance::Claim::first:
        instance.serve();
        break;
    case SingleInstance::Claim::handed_over:
    case SingleInstance::Claim::no_bus:
        break;
    }
    return claim;
}

}  // namespace

SingleInstanceClaim::SingleInstanceClaim() {
    // Read here, before the toolkit starts: it changes the environment (GDK
    // takes DESKTOP_STARTUP_ID out of it), and a read from another thread at
    // that moment may miss a variable. The bus address, GLib's own D-Bus
    // switches, the folder (GLib prefers $PWD) and the file-name encoding
    // that a hand-over's arguments may need are all read now.
    std::string address = SingleInstance::session_bus_address();
    g_get_filename_charsets(nullptr);
    std::vector<std::string> args = own_arguments();
    std::string cwd = current_directory();
    auto task = std::make_shared<std::packaged_task<SingleInstance::Claim()>>(
        [address = std::move(address), args = std::move(args), cwd = std::move(cwd)] {
            return claim_program_instance(address, args, cwd);
        });
    answer_ = task->get_future();
    try {
        thread_ = std::thread([task] { (*task)(); });
    } catch (const std::system_error&) {
        // No thread to spare: claimed here, as it was before threads.
        (*task)();
    }
}

SingleInstanceClaim::~SingleInstanceClaim() {
    if (thread_.joinable()) thread_.join();
}

SingleInstance::Claim SingleInstanceClaim::wait() {
    if (!claim_) {
        claim_ = answer_.get();
        if (thread_.joinable()) thread_.join();
    }
    return *claim_;
}

}  // namespace orvanta
