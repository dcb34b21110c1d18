// The overlay as a layer surface, through gtk-layer-shell loaded at run time.
#include "shell/layer_shell.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <wayland-client.h>

namespace orvanta::shell::layer_shell {
namespace {

// The library's entry points, typed by its own declarations.
struct Library {
    decltype(&gtk_layer_is_supported) is_supported = nullptr;
    decltype(&gtk_layer_init_for_window) init_for_window = nullptr;
    decltype(&gtk_layer_set_namespace) set_namespace = nullptr;
    decltype(&gtk_layer_set_layer) set_layer = nullptr;
    decltype(&gtk_layer_set_anchor) set_anchor = nullptr;
    decltype(&gtk_layer_set_exclusive_zone) set_exclusive_zone = nullptr;
    decltype(&gtk_layer_set_keyboard_mode) set_keyboard_mode = nullptr;
    decltype(&gtk_layer_set_monitor) set_monitor = nullptr;
};

const Library* library() {
    static Library lib;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept loaded for the life of the process: it hooks into GDK's surfaces.
        void* handle = dlopen("libgtk-layer-shell.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        auto sym = [handle](auto& slot, const char* name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle, name));
            return slot != nullptr;
        };
        loaded = sym(lib.is_supported, "gtk_layer_is_supported") &&
                 sym(lib.init_for_window, "gtk_layer_init_for_window") &&
                 sym(lib.set_namespace, "gtk_layer_set_namespace") && sym(lib.set_layer, "gtk_layer_set_layer") &&
                 sym(lib.set_anchor, "gtk_layer_set_anchor") &&
                 sym(lib.set_exclusive_zone, "gtk_layer_set_exclusive_zone") &&
                 sym(lib.set_keyboard_mode, "gtk_layer_set_keyboard_mode") &&
                 sym(lib.set_monitor, "gtk_layer_set_monitor");
    });
    return loaded ? &lib : nullptr;
}

void on_global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::string_view(interface) == "zwlr_layer_shell_v1") *static_cast<bool*>(data) = true;
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

}  // namespace

bool offered_by_session() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display || !*display) return false;
    wl_display* connection = wl_display_connect(nullptr);
    if (!connection) return false;
    bool offered = false;
    wl_registry* registry = wl_display_get_registry(connection);
    wl_registry_add_listener(registry, &kRegistryListener, &offered);
    wl_display_roundtrip(connection);
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
    return offered && library() != nullptr;
}

bool usable() {
#ifdef GDK_WINDOWING_WAYLAND
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_WAYLAND_DISPLAY(display)) return false;
    const Library* lib = library();
    return lib && lib->is_supported();
#else
    return false;
#endif
}

void make_overlay(GtkWindow* window) {
    const Library* lib = library();
    if (!lib) return;
    lib->init_for_window(window);
    lib->set_namespace(window, "orvanta");
    lib->set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
    for (GtkLayerShellEdge edge : {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT, GTK_LAYER_SHELL_EDGE_TOP,
                                   GTK_LAYER_SHELL_EDGE_BOTTOM})
        lib->set_anchor(window, edge, TRUE);
    // -1: covers the whole output, also where a panel reserved a strip.
    lib->set_exclusive_zone(window, -1);
    lib->set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
}

void set_takes_keyboard(GtkWindow* window, bool takes) {
    if (const Library* lib = library())
        lib->set_keyboard_mode(window, takes ? GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE : GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
}

void set_monitor(GtkWindow* window, GdkMonitor* monitor) {
    if (const Library* lib = library()) lib->set_monitor(window, monitor);
}

}  // namespace orvanta::shell::layer_shell
