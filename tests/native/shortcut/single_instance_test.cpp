// The single-instance handover on a private session bus (dbus-run-session).
#include "lib/single_instance.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "tray/tray_fakes.hpp"

namespace orvanta {
namespace {

using namespace std::chrono_literals;

// A connection of its own to the session bus, not the process's shared one.
GDBusConnection* own_session_connection() {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    return connection;
}

struct Handover {
    std::vector<std::string> args;
    std::string cwd;
};

class Inbox {
public:
    SecondInstanceCallback callback() {
        return [this](std::vector<std::string> args, std::string cwd) {
            std::lock_guard lock(mutex_);
            received_.push_back({std::move(args), std::move(cwd)});
            changed_.notify_all();
        };
    }
    std::vector<Handover> wait_for(std::size_t count, std::chrono::milliseconds limit = 5s) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return received_.size() >= count; });
        return received_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Handover> received_;
};

std::optional<Handover> first_or_nothing(const std::vector<Handover>& received) {
    if (received.empty()) return std::nullopt;
    return received.front();
}

class SingleInstanceBus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under dbus-run-session";
    }
};

TEST_F(SingleInstanceBus, ASecondLaunchFindsTheFirstAndHandsOverItsArguments) {
    Inbox first_inbox;
    SingleInstance first(first_inbox.callback());
    ASSERT_EQ(first.claim({"orvanta"}, "/"), SingleInstance::Claim::first);
    first.serve();

    Inbox second_inbox;
    SingleInstance second(second_inbox.callback());
    EXPECT_EQ(second.claim({"orvanta", "--ignored", "ü"}, "/tmp/somewhere"), SingleInstance::Claim::handed_over);

    auto received = first_inbox.wait_for(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].args, (std::vector<std::string>{"orvanta", "--ignored", "ü"}));
    EXPECT_EQ(received[0].cwd, "/tmp/somewhere");
    EXPECT_TRUE(second_inbox.wait_for(1, 100ms).empty());
}

// A monitor on the bus that sees each hand-over call as the bus routes it.
class HandOverWatch {
public:
    HandOverWatch() {
        connection_ = own_session_connection();
        if (!connection_) return;
        g_dbus_connection_add_filter(connection_, on_message, this, nullptr);
        const gchar* rules[] = {"type='method_call',member='ExecuteCallback'", nullptr};
        GVariant* reply = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus.Monitoring", "BecomeMonitor",
                                                      g_variant_new("(^asu)", rules, 0u), nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        monitoring_ = reply != nullptr;
        if (reply) g_variant_unref(reply);
    }
    ~HandOverWatch() {
        if (!connection_) return;
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }
    bool monitoring() const { return monitoring_; }
    bool wait_seen() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return seen_; });
    }

private:
    // On GDBus's own thread. A monitor must never answer, so the calls it
    // sees stop here.
    static GDBusMessage* on_message(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer data) {
        auto* self = static_cast<HandOverWatch*>(data);
        if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return message;
        if (g_strcmp0(g_dbus_message_get_member(message), "ExecuteCallback") == 0) {
            std::lock_guard lock(self->mutex_);
            self->seen_ = true;
            self->changed_.notify_all();
        }
        g_object_unref(message);
        return nullptr;
    }

    GDBusConnection* connection_ = nullptr;
    bool monitoring_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool seen_ = false;
};

// A launch right after the first one claimed the name, before it serves,
// waits for the answer instead of failing or starting a second overlay.
TEST_F(SingleInstanceBus, ACallBeforeServingIsAnsweredOnceServingStarts) {
    Inbox inbox;
    SingleInstance first(inbox.callback());
    ASSERT_EQ(first.claim({"orvanta"}, "/"), SingleInstance::Claim::first);

    HandOverWatch watch;
    ASSERT_TRUE(watch.monitoring());
    std::thread late_server([&] {
        // Serving starts once the call is on its way to the first.
        EXPECT_TRUE(watch.wait_seen());
        first.serve();
    });
    SingleInstance second(nullptr);
    EXPECT_EQ(second.claim({"orvanta"}, "/"), SingleInstance::Claim::handed_over);
    late_server.join();
    EXPECT_EQ(inbox.wait_for(1).size(), 1u);
}

// Any caller on the bus reaches the method: what a command line needs is
// taken, more is refused with a D-Bus error and never handed on.
TEST_F(SingleInstanceBus, AnOversizedHandOverIsRefusedAndAValidOneStillArrives) {
    Inbox inbox;
    SingleInstance first(inbox.callback());
    ASSERT_EQ(first.claim({"orvanta"}, "/"), SingleInstance::Claim::first);
    first.serve();

    const std::string mebibyte(std::size_t{1} << 20, 'x');
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string cwd;
        bool taken;
    } cases[] = {
        {"4,096 arguments", std::vector<std::string>(4096, "a"), "/", true},
        {"4,097 arguments", std::vector<std::string>(4097, "a"), "/", false},
        {"an argument of 1 MiB", {mebibyte}, "/", false},
        {"a folder of 1 MiB", {"orvanta"}, "/" + mebibyte, false},
        {"a short command line", {"orvanta", "--x"}, "/tmp", true},
    };
    std::size_t arrived = 0;
    for (const auto& c : cases) {
        SingleInstance second(nullptr);
        const auto claim = second.claim(c.args, c.cwd);
        if (c.taken) {
            EXPECT_EQ(claim, SingleInstance::Claim::handed_over) << c.what << ": " << second.failure();
            auto received = inbox.wait_for(++arrived);
            ASSERT_EQ(received.size(), arrived) << c.what;
            EXPECT_EQ(received.back().args.size(), c.args.size()) << c.what;
        } else {
            EXPECT_EQ(claim, SingleInstance::Claim::failed) << c.what;
            EXPECT_THAT(second.failure(), ::testing::HasSubstr("LimitsExceeded")) << c.what;
        }
    }
    EXPECT_EQ(inbox.wait_for(arrived + 1, 200ms).size(), arrived) << "nothing refused was handed on";
}

TEST_F(SingleInstanceBus, TheNameIsFreeAgainOnceTheFirstInstanceIsGone) {
    {
        SingleInstance first(nullptr);
        ASSERT_EQ(first.claim({}, "/"), SingleInstance::Claim::first);
        first.serve();
    }
    Inbox inbox;
    SingleInstance next(inbox.callback());
    EXPECT_EQ(next.claim({}, "/"), SingleInstance::Claim::first);
}

// Bytes that are not UTF-8 (a file name in another encoding) must not reach
// a D-Bus string as they are: GLib refuses them with a critical warning and
// sends nothing.
TEST_F(SingleInstanceBus, ArgumentsAndFolderThatAreNotUtf8ArriveAsValidText) {
    Inbox inbox;
    SingleInstance first(inbox.callback());
    ASSERT_EQ(first.claim({"orvanta"}, "/"), SingleInstance::Claim::first);
    first.serve();

    int warnings = 0;
    const guint handler = g_log_set_handler(
        "GLib", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer count) { ++*static_cast<int*>(count); }, &warnings);
    SingleInstance second(nullptr);
    EXPECT_EQ(second.claim({"orvanta", "caf\xe9", "ok"}, "/tmp/\xff\xfe"), SingleInstance::Claim::handed_over);
    g_log_remove_handler("GLib", handler);
    EXPECT_EQ(warnings, 0);

    auto received = first_or_nothing(inbox.wait_for(1));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->args, (std::vector<std::string>{"orvanta", "caf\xef\xbf\xbd", "ok"}));
    EXPECT_EQ(received->cwd, "/tmp/\xef\xbf\xbd\xef\xbf\xbd");
}

// Someone else holds the name: a second launch must neither wait for it
// without end nor take its word as a hand-over.
class Impostor {
public:
    enum class Behaviour { errors, answers_something_else, never_answers, has_no_object };

    explicit Impostor(Behaviour behaviour) : behaviour_(behaviour) {
        connection_ = own_session_connection();
        context_ = g_main_context_new();
        loop_ = g_main_loop_new(context_, FALSE);
        if (behaviour != Behaviour::has_no_object) {
            static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
            const std::string answer = behaviour == Behaviour::answers_something_else ? "<arg type='s' direction='out'/>" : "";
            const std::string xml =
                "<node><interface name='org.SingleInstance.DBus'><method name='ExecuteCallback'>"
                "<arg type='as' direction='in'/><arg type='s' direction='in'/>" + answer + "</method></interface></node>";
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml.c_str(), nullptr);
            g_main_context_push_thread_default(context_);
            g_dbus_connection_register_object(connection_, kSingleInstanceObjectPath, node->interfaces[0], &vtable,
                                              this, nullptr, nullptr);
            g_main_context_pop_thread_default(context_);
            g_dbus_node_info_unref(node);
        }
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", kSingleInstanceBusName, 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
            nullptr, nullptr);
        guint32 answer = 0;
        if (reply) {
            g_variant_get(reply, "(u)", &answer);
            g_variant_unref(reply);
        }
        owns_ = answer == 1;
        thread_ = std::thread([this] {
            g_main_context_push_thread_default(context_);
            g_main_loop_run(loop_);
            g_main_context_pop_thread_default(context_);
        });
    }
    ~Impostor() {
        g_main_context_invoke(
            context_,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            loop_);
        thread_.join();
        for (GDBusMethodInvocation* held : held_) g_object_unref(held);
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }
    bool owns_name() const { return owns_; }

private:
    static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                        GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<Impostor*>(data);
        switch (self->behaviour_) {
        case Behaviour::errors:
            g_dbus_method_invocation_return_dbus_error(invocation, "org.example.Error.Busy", "busy");
            break;
        case Behaviour::answers_something_else:
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(s)", "hello"));
            break;
        default:
            self->held_.push_back(G_DBUS_METHOD_INVOCATION(g_object_ref(invocation)));
            break;
        }
    }

    Behaviour behaviour_;
    GDBusConnection* connection_ = nullptr;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::thread thread_;
    std::vector<GDBusMethodInvocation*> held_;
    bool owns_ = false;
};

TEST_F(SingleInstanceBus, AnOwnerThatDoesNotTakeTheHandOverIsAFailureWithinTheTimeLimit) {
    using B = Impostor::Behaviour;
    const struct {
        B behaviour;
        const char* reason;
    } cases[] = {
        {B::errors, "busy"},
        {B::answers_something_else, "(s)"},
        {B::never_answers, "no answer within 1000 ms"},
        {B::has_no_object, "/br/kelbrin/orvanta/SingleInstance"},
    };
    for (const auto& c : cases) {
        Impostor impostor(c.behaviour);
        ASSERT_TRUE(impostor.owns_name());
        SingleInstance second(nullptr, 1000ms);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(second.claim({"orvanta"}, "/"), SingleInstance::Claim::failed) << c.reason;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 4s) << c.reason;
        EXPECT_NE(second.failure().find(c.reason), std::string::npos) << second.failure();
    }
}

TEST(SingleInstanceNoBus, WithoutASessionBusTheProgramJustStarts) {
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string restore = saved ? saved : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvanta-test-bus", 1);
    SingleInstance alone(nullptr);
    EXPECT_EQ(alone.claim({}, "/"), SingleInstance::Claim::no_bus);
    if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", restore.c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(OnSecondInstance, ShowsAndFocusesTheOverlay) {
    testing::StateWithSettings fixture;
    testing::FakeWindowHost windows;
    fixture.state.main_window_visible.set(false);
    on_second_instance(windows, &fixture.state, {"orvanta", "--whatever"}, "/");
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"show:main", "focus:main"}));
    EXPECT_TRUE(fixture.state.main_window_visible.get());

    windows.failing["focus:main"] = "no focus";  // dropped
    on_second_instance(windows, &fixture.state, {}, "");
    EXPECT_TRUE(windows.errors.empty());
}

}  // namespace
}  // namespace orvanta
