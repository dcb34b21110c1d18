#include "lib/tray_indicator.hpp"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#undef Status
#endif

#include <dlfcn.h>

#include <string>

#include <fmt/format.h>

#include "context/default_icon.hpp"
#include "shell/main_thread.hpp"

namespace orvanta {
namespace {

// The few entry points of libayatana-appindicator (and of the older
// libappindicator, which has the same ones) that we use.
struct AppIndicator;
enum { kCategoryApplicationStatus = 0 };
enum { kStatusActive = 1 };
using IndicatorNew = AppIndicator* (*)(const gchar* id, const gchar* icon_name, int category);
using IndicatorSetStatus = void (*)(AppIndicator*, int status);
using IndicatorSetMenu = void (*)(AppIndicator*, GtkMenu*);
using IndicatorSetThemePath = void (*)(AppIndicator*, const gchar*);

using IndicatorGetType = GType (*)();

// The start of the indicator's public class record: the GObject class, eight
// signal slots, then the hook that stands in a GtkStatusIcon where no
// StatusNotifier host is found.
struct IndicatorClass {
    GObjectClass parent;
    void (*signals[8])();
    GtkStatusIcon* (*fallback)(AppIndicator*);
    void (*unfallback)(AppIndicator*, GtkStatusIcon*);
};

struct IndicatorLibrary {
    IndicatorGetType get_type = nullptr;
    IndicatorNew create = nullptr;
    IndicatorSetStatus set_status = nullptr;
    IndicatorSetMenu set_menu = nullptr;
    IndicatorSetThemePath set_icon_theme_path = nullptr;
};

constexpr const char* kLibraryNames[] = {"libayatana-appindicator3.so.1", "libappindicator3.so.1"};
constexpr const char* kIndicatorId = "orvanta";
constexpr const char* kIconName = "orvanta-tray";

Result<IndicatorLibrary> load_indicator_library() {
    std::string errors;
    for (const char* name : kLibraryNames) {
        // Kept loaded for the life of the process: the icon lives that long.
        void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            errors += fmt::format("{}{}", errors.empty() ? "" : "; ", why ? why : name);
            continue;
        }
        IndicatorLibrary lib;
        lib.get_type = reinterpret_cast<IndicatorGetType>(dlsym(handle, "app_indicator_get_type"));
        lib.create = reinterpret_cast<IndicatorNew>(dlsym(handle, "app_indicator_new"));
        lib.set_status = reinterpret_cast<IndicatorSetStatus>(dlsym(handle, "app_indicator_set_status"));
        lib.set_menu = reinterpret_cast<IndicatorSetMenu>(dlsym(handle, "app_indicator_set_menu"));
        lib.set_icon_theme_path =
            reinterpret_cast<IndicatorSetThemePath>(dlsym(handle, "app_indicator_set_icon_theme_path"));
        if (lib.create && lib.set_status && lib.set_menu) return lib;
        errors += fmt::format("{}{} lacks the indicator functions", errors.empty() ? "" : "; ", name);
        dlclose(handle);
    }
    return make_error(fmt::format("the tray library could not be loaded: {}", errors));
}

class GtkTrayItem final : public TrayMenuItem {
public:
    explicit GtkTrayItem(GtkWidget* widget) : widget_(GTK_WIDGET(g_object_ref(widget))) {}
    ~GtkTrayItem() override {
        GtkWidget* widget = widget_;
        shell::post_to_main([widget] { g_object_unref(widget); });
    }

    Status set_label(const std::string& text) override {
        return shell::run_on_main_sync([&]() -> Status {
            if (!GTK_IS_MENU_ITEM(widget_) || gtk_widget_in_destruction(widget_))
                return make_error("the tray menu item is gone");
            gtk_menu_item_set_label(GTK_MENU_ITEM(widget_), text.c_str());
            return ok_status();
        });
    }

private:
    GtkWidget* widget_;
};

struct ChoiceData {
    TrayChoiceHandler* handler;
    std::string id;
};

void on_item_activate(GtkMenuItem*, gpointer data) {
    auto* choice = static_cast<ChoiceData*>(data);
    if (*choice->handler) (*choice->handler)(choice->id);
}

Result<std::filesystem::path> make_private_dir() {
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && g_path_is_absolute(runtime) && g_file_test(runtime, G_FILE_TEST_IS_DIR)) {
        gchar* tmpl = g_build_filename(runtime, "orvanta-XXXXXX", nullptr);
        gchar* made = g_mkdtemp_full(tmpl, 0700);
        if (made) {
            std::filesystem::path dir(made);
            g_free(tmpl);
            return dir;
        }
        g_free(tmpl);
    }
    GError* error = nullptr;
    gchar* made = g_dir_make_tmp("orvanta-XXXXXX", &error);
    if (!made) {
        std::string text = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        return make_error(fmt::format("no private folder for the tray icon: {}", text));
    }
    std::filesystem::path dir(made);
    g_free(made);
    return dir;
}

}  // namespace

Result<std::filesystem::path> write_tray_icon_file() {
    auto dir = make_private_dir();
    if (!dir.ok()) return make_error(dir.error());
    context::WindowIcon icon = context::make_default_icon();
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, context::WindowIcon::kWidth,
                                 context::WindowIcon::kHeight, context::WindowIcon::kWidth * 4, nullptr, nullptr);
    if (!pixbuf) return make_error("the tray icon could not be drawn");
    std::filesystem::path file = *dir / (std::string(kIconName) + ".png");
    GError* error = nullptr;
    gboolean saved = gdk_pixbuf_save(pixbuf, file.c_str(), "png", &error, nullptr);
    g_object_unref(pixbuf);
    if (!saved) {
        std::string text = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        return make_error(fmt::format("the tray icon could not be written: {}", text));
    }
    return file;
}

Result<TrayMenu> build_tray_menu(const TrayLabels& labels, TrayChoiceHandler on_choice) {
    // Lives as long as the menu, which lives as long as the process.
    auto* handler = new TrayChoiceHandler(std::move(on_choice));
    TrayMenu built;
    built.items = std::make_shared<TrayItems>();
    std::array<GtkWidget*, kTrayItemCount> widgets{};
    for (std::size_t i = 0; i < kTrayItemCount; ++i) {
        std::string label(labels[i]);
        GtkWidget* item = gtk_menu_item_new_with_label(label.c_str());
        if (!item) return make_error(fmt::format("the tray menu item \"{}\" could not be created", kTrayItemIds[i]));
        g_object_ref_sink(item);
        g_signal_connect_data(item, "activate", G_CALLBACK(on_item_activate),
                              new ChoiceData{handler, std::string(kTrayItemIds[i])},
                              [](gpointer data, GClosure*) { delete static_cast<ChoiceData*>(data); },
                              GConnectFlags(0));
        gtk_widget_show(item);
        widgets[i] = item;
        built.items->items[i] = std::make_shared<GtkTrayItem>(item);
    }
    built.menu = gtk_menu_new();
    if (!built.menu) return make_error("the tray menu could not be created");
    for (GtkWidget* item : widgets) {
        gtk_menu_shell_append(GTK_MENU_SHELL(built.menu), item);
        g_object_unref(item);  // the menu holds it now
    }
    gtk_widget_show(built.menu);
    return built;
}

// A GtkStatusIcon lives in an X11 system tray; on a Wayland display it has
// none to live in and GTK complains at every update. There the indicator
// waits for a StatusNotifier host instead.
void keep_status_icon_to_x11(const IndicatorLibrary& library) {
    if (!library.get_type) return;
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) return;
#endif
    auto* klass = static_cast<IndicatorClass*>(g_type_class_ref(library.get_type()));
    klass->fallback = [](AppIndicator*) -> GtkStatusIcon* { return nullptr; };
    klass->unfallback = [](AppIndicator*, GtkStatusIcon*) {};
}

Status create_tray(AppState& state, const TrayLabels& labels, TrayChoiceHandler on_choice) {
    auto library = load_indicator_library();
    if (!library.ok()) return make_error(library.error());
    keep_status_icon_to_x11(*library);
    auto menu = build_tray_menu(labels, std::move(on_choice));
    if (!menu.ok()) return make_error(menu.error());
    state.tray_menu_items.set(menu->items);

    // Without an icon file the indicator still carries the menu.
    auto icon = write_tray_icon_file();
    std::string icon_name = icon.ok() ? kIconName : "";
    // The indicator asks for the session bus and, apart from that, watches
    // for the StatusNotifier watcher. When the watcher's answer comes first,
    // it makes its proxy on a bus it does not have yet: a GIO critical, seen
    // under load with a watcher already running. With the bus connected
    // here, its own request is answered before any reply from the bus can
    // be. Held for the life of the process, as the indicator holds it.
    static GDBusConnection* const session_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    (void)session_bus;
    AppIndicator* indicator = library->create(kIndicatorId, icon_name.c_str(), kCategoryApplicationStatus);
    if (!indicator) return make_error("the tray icon could not be created");
    if (icon.ok() && library->set_icon_theme_path)
        library->set_icon_theme_path(indicator, icon->parent_path().c_str());
    library->set_menu(indicator, GTK_MENU(menu->menu));
    library->set_status(indicator, kStatusActive);
    return ok_status();
}

}  // namespace orvanta
