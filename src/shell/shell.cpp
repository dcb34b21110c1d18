// The shell's life: GTK and the web context, the setup step, the main loop until exit.
#include "shell/shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <utility>

#include "shell/layer_shell.hpp"
#include "shell/main_thread.hpp"
#include "shell/plug_embedding.hpp"
#include "shell/shell_internal.hpp"

namespace orvanta::shell {
namespace internal {
ShellState* state = nullptr;
}  // namespace internal

using namespace internal;

namespace {

gboolean run_setup(gpointer) {
    Status status = state->config.setup ? state->config.setup() : ok_status();
    if (!status.ok()) state->config.fatal(status.error());
    return G_SOURCE_REMOVE;
}

}  // namespace

Result<int> run(ShellConfig config) {
    mark_main_thread();
    // Placement, keep-above and the X grab need X11, so X11 comes first (on
    // a Wayland session through XWayland). A compositor that offers layer
    // surfaces gives the overlay all of that natively, and only to a Wayland
    // client: there Wayland comes first.
    gdk_set_allowed_backends(layer_shell::offered_by_session() ? "wayland,x11" : "x11,wayland");
    if (!gtk_init_check(nullptr, nullptr)) return make_error("cannot open a display");
    if (auto complete = std::move(config.complete)) complete(config);
    quiet_embedded_map_miscount();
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

}  // namespace orvanta::shell
