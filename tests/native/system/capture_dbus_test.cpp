// Portal and GNOME Shell capture against small fake services on a private
// session bus (run under dbus-run-session).
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>

#include <gio/gio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "system/byte_writer.hpp"
#include "system/capture_dbus.hpp"
#include "system/capture_wayland.hpp"
#include "system/png.hpp"
#include "temp_dir.hpp"

namespace orvanta {
namespace {

using ::testing::HasSubstr;

RgbaImage picture(std::uint32_t w, std::uint32_t h, std::uint8_t tint) {
    RgbaImage img;
    img.width = w;
    img.height = h;
    for (std::uint32_t i = 0; i < w * h; ++i) {
        img.pixels.insert(img.pixels.end(), {tint, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 255});
    }
    return img;
}

void write_png(const std::string& path, const RgbaImage& img) {
    auto w = BufferedFileWriter::create(path);
    ASSERT_TRUE(w);
    ASSERT_TRUE(encode_png(**w, img));
    ASSERT_TRUE((*w)->close());
}

// One service on its own connection and thread. `handler` answers method
// calls on that thread and may schedule more work with `later`.
class FakeService {
public:
    using Handler = std::function<void(FakeService&, const std::string& sender, const std::string& method,
                                       GVariant* parameters, GDBusMethodInvocation* invocation)>;

    FakeService(std::string bus_name, std::string path, std::string introspection, Handler handler)
        : name_(std::move(bus_name)), path_(std::move(path)), xml_(std::move(introspection)),
          handler_(std::move(handler)) {
        thread_ = std::thread([this] { run(); });
        std::unique_lock lock(mutex_);
        ready_cv_.wait(lock, [this] { return ready_; });
    }
    ~FakeService() {
        g_main_context_invoke(context_, [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        }, loop_);
        thread_.join();
    }

    GDBusConnection* connection() const { return connection_; }

    void later(unsigned ms, std::function<void()> work) {
        auto* boxed = new std::function<void()>(std::move(work));
        GSource* source = g_timeout_source_new(ms);
        g_source_set_callback(source, [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        }, boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        g_source_attach(source, context_);
        g_source_unref(source);
    }

    void emit_response(GDBusConnection* from, const std::string& to, const std::string& path, guint32 code,
                       const std::string& uri) {
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        if (!uri.empty()) g_variant_builder_add(&results, "{sv}", "uri", g_variant_new_string(uri.c_str()));
        g_dbus_connection_emit_signal(from, to.c_str(), path.c_str(), "org.freedesktop.portal.Request", "Response",
                                      g_variant_new("(ua{sv})", code, &results), nullptr);
        g_dbus_connection_flush_sync(from, nullptr, nullptr);
    }

    // A second connection on the bus that does not own the service's name.
    GDBusConnection* stranger() const { return stranger_; }

private:
    static void on_call(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        auto* s = static_cast<FakeService*>(self);
        s->handler_(*s, sender, method, parameters, invocation);
    }

    void run() {
        context_ = g_main_context_new();
        g_main_context_push_thread_default(context_);
        loop_ = g_main_loop_new(context_, FALSE);
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        connection_ = g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, nullptr);
        stranger_ = g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, nullptr);
        g_free(address);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml_.c_str(), nullptr);
        static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
        g_dbus_connection_register_object(connection_, path_.c_str(), node->interfaces[0], &vtable, this, nullptr,
                                          nullptr);
        g_dbus_node_info_unref(node);
        GVariant* owned = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", name_.c_str(), 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
            nullptr);
        if (owned) g_variant_unref(owned);
        {
            std::lock_guard lock(mutex_);
            ready_ = true;
        }
        ready_cv_.notify_all();
        g_main_loop_run(loop_);
        g_dbus_connection_close_sync(stranger_, nullptr, nullptr);
        g_object_unref(stranger_);
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
        g_main_loop_unref(loop_);
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }

    std::string name_, path_, xml_;
    Handler handler_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ready_cv_;
    bool ready_ = false;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* connection_ = nullptr;
    GDBusConnection* stranger_ = nullptr;
};

constexpr const char* kPortalXml =
    "<node><interface name='org.freedesktop.portal.Screenshot'>"
    "<method name='Screenshot'><arg type='s' direction='in'/><arg type='a{sv}' direction='in'/>"
    "<arg type='o' direction='out'/></method></interface></node>";
constexpr const char* kShellXml =
    "<node><interface name='org.gnome.Shell.Screenshot'>"
    "<method name='Screenshot'><arg type='b' direction='in'/><arg type='b' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='b' direction='out'/><arg type='s' direction='out'/></method>"
    "</interface></node>";

std::string request_path(const std::string& sender, GVariant* parameters, bool* interactive = nullptr) {
    const gchar* parent = nullptr;
    GVariant* options = nullptr;
    g_variant_get(parameters, "(&s@a{sv})", &parent, &options);
    const gchar* token = "";
    g_variant_lookup(options, "handle_token", "&s", &token);
    gboolean inter = TRUE;
    g_variant_lookup(options, "interactive", "b", &inter);
    if (interactive) *interactive = inter;
    std::string part = sender.substr(1);
    for (char& c : part) {
        if (c == '.') c = '_';
    }
    std::string path = "/org/freedesktop/portal/desktop/request/" + part + "/" + token;
    g_variant_unref(options);
    return path;
}

enum class PortalMode { Answer, Refuse, Cancel, Spoofed, OwnPath, Silent };

class Portal : public ::testing::Test {
protected:
    TempDir tmp;
    RgbaImage genuine = picture(7, 5, 200);
    std::unique_ptr<FakeService> service;
    bool asked_interactive = true;

    void SetUp() override {
        if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs a session bus (run through ctest)";
        write_png(tmp.sub("genuine.png"), genuine);
        write_png(tmp.sub("spoof.png"), picture(3, 3, 9));
    }

    void start(PortalMode mode) {
        service = std::make_unique<FakeService>(
            "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", kPortalXml,
            [this, mode](FakeService& s, const std::string& sender, const std::string&, GVariant* params,
                         GDBusMethodInvocation* invocation) {
                std::string path = request_path(sender, params, &asked_interactive);
                if (mode == PortalMode::OwnPath) path = "/org/freedesktop/portal/desktop/request/legacy/7";
                g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
                const std::string genuine_uri = "file://" + tmp.sub("genuine.png");
                const std::string spoof_uri = "file://" + tmp.sub("spoof.png");
                switch (mode) {
                    case PortalMode::Answer:
                    case PortalMode::OwnPath:
                        s.later(10, [&s, sender, path, genuine_uri] {
                            s.emit_response(s.connection(), sender, path, 0, genuine_uri);
                        });
                        break;
                    case PortalMode::Refuse:
                        s.later(10, [&s, sender, path] { s.emit_response(s.connection(), sender, path, 2, ""); });
                        break;
                    case PortalMode::Cancel:
                        s.later(10, [&s, sender, path] { s.emit_response(s.connection(), sender, path, 1, ""); });
                        break;
                    case PortalMode::Spoofed:
                        // Another client answers first on the right path, and the
                        // portal itself on a path that is not this request's.
                        s.later(5, [&s, sender, path, spoof_uri] {
                            s.emit_response(s.stranger(), sender, path, 0, spoof_uri);
                            s.emit_response(s.connection(), sender, path + "_other", 0, spoof_uri);
                        });
                        s.later(80, [&s, sender, path, genuine_uri] {
                            s.emit_response(s.connection(), sender, path, 0, genuine_uri);
                        });
                        break;
                    case PortalMode::Silent: break;
                }
            });
    }
};

TEST_F(Portal, AnsweredPictureIsDecoded) {
    for (PortalMode mode : {PortalMode::Answer, PortalMode::OwnPath, PortalMode::Spoofed}) {
        start(mode);
        bool missing = true;
        auto img = capture_with_portal(DbusCaptureOptions{"", std::chrono::seconds(10)}, &missing);
        ASSERT_TRUE(img) << img.error();
        EXPECT_FALSE(missing);
        EXPECT_EQ(img->width, 7u);
        EXPECT_EQ(img->pixels, genuine.pixels);
        EXPECT_FALSE(asked_interactive);
        service.reset();
    }
}

TEST_F(Portal, RefusalCancelAndSilenceAreErrors) {
    // A portal that answers has all the time it needs; only the silent one
    // meets the limit.
    struct Case {
        PortalMode mode;
        std::chrono::milliseconds limit;
        const char* error;
    } cases[] = {
        {PortalMode::Refuse, std::chrono::seconds(10), "The screenshot was refused"},
        {PortalMode::Cancel, std::chrono::seconds(10), "The screenshot was cancelled"},
        {PortalMode::Silent, std::chrono::milliseconds(500), "The screenshot portal did not answer in time"},
    };
    for (const auto& c : cases) {
        start(c.mode);
        bool missing = true;
        auto img = capture_with_portal(DbusCaptureOptions{"", c.limit}, &missing);
        ASSERT_FALSE(img);
        EXPECT_EQ(img.error(), c.error);
        EXPECT_FALSE(missing);
        service.reset();
    }
}

TEST_F(Portal, NoPortalOnTheBusIsReportedAsMissing) {
    bool missing = false;
    auto img = capture_with_portal(DbusCaptureOptions{"", std::chrono::seconds(5)}, &missing);
    ASSERT_FALSE(img);
    EXPECT_TRUE(missing);
    EXPECT_THAT(img.error(), HasSubstr("The screenshot portal failed"));
}

class GnomeShell : public ::testing::Test {
protected:
    RgbaImage shot = picture(6, 4, 77);
    std::string asked_path;
    mode_t folder_mode = 0;

    void SetUp() override {
        if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs a session bus (run through ctest)";
    }

    std::unique_ptr<FakeService> start(std::function<std::pair<bool, std::string>(const std::string&)> answer) {
        return std::make_unique<FakeService>(
            "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", kShellXml,
            [this, answer](FakeService&, const std::string&, const std::string&, GVariant* params,
                           GDBusMethodInvocation* invocation) {
                gboolean cursor = TRUE, flash = TRUE;
                const gchar* file = nullptr;
                g_variant_get(params, "(bb&s)", &cursor, &flash, &file);
                asked_path = file;
                struct stat st {};
                if (::stat(std::filesystem::path(asked_path).parent_path().c_str(), &st) == 0) {
                    folder_mode = st.st_mode & 0777;
                }
                auto [ok, used] = answer(asked_path);
                g_dbus_method_invocation_return_value(invocation, g_variant_new("(bs)", ok, used.c_str()));
            });
    }
};

TEST_F(GnomeShell, PictureIsReadFromAPrivateFolderThatIsRemovedAgain) {
    auto service = start([this](const std::string& path) {
        write_png(path, shot);
        return std::make_pair(true, path);
    });
    auto img = capture_with_gnome_shell(DbusCaptureOptions{"", std::chrono::seconds(10)});
    ASSERT_TRUE(img) << img.error();
    EXPECT_EQ(img->pixels, shot.pixels);
    EXPECT_EQ(folder_mode, 0700u);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(asked_path).parent_path()));
}

TEST_F(GnomeShell, FailureOrAForeignFileIsAnError) {
    TempDir tmp;
    write_png(tmp.sub("elsewhere.png"), shot);
    const std::string foreign = tmp.sub("elsewhere.png");
    for (auto answer : std::vector<std::function<std::pair<bool, std::string>(const std::string&)>>{
             [](const std::string&) { return std::make_pair(false, std::string()); },
             [&](const std::string&) { return std::make_pair(true, foreign); }}) {
        auto service = start(answer);
        auto img = capture_with_gnome_shell(DbusCaptureOptions{"", std::chrono::seconds(10)});
        ASSERT_FALSE(img);
        EXPECT_EQ(img.error(), "GNOME Shell could not take the screenshot");
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(asked_path).parent_path()));
    }
}

TEST_F(GnomeShell, WaylandSessionWithoutPortalOrScreencopyFallsBackToIt) {
    auto service = start([this](const std::string& path) {
        write_png(path, shot);
        return std::make_pair(true, path);
    });
    WaylandCapture capture("/nonexistent/wayland-socket", DbusCaptureOptions{"", std::chrono::seconds(10)});
    auto monitors = capture.list_monitors();
    ASSERT_TRUE(monitors);
    ASSERT_EQ(monitors->size(), 1u);
    auto img = capture.capture_monitor(monitors->front());
    ASSERT_TRUE(img) << img.error();
    EXPECT_EQ(img->pixels, shot.pixels);
}

}  // namespace
}  // namespace orvanta
