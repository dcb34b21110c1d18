// Recovery: a page whose web process ended is loaded again, and one that keeps ending is hidden.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "shell/shell_internal.hpp"

namespace orvanta::shell::internal {
namespace {

// A page that ends this often within the span is not loaded again on its
// own: each load would end the same way, with the window dead meanwhile.
constexpr std::size_t kMostEnds = 3;
constexpr gint64 kEndsSpanUs = 60 * G_USEC_PER_SEC;

const char* what_happened(WebKitWebProcessTerminationReason reason) {
    return reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "ran out of memory" : "crashed";
}

void load_again(const std::string& label) {
    auto* copy = new std::string(label);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            if (WindowEntry* e = state ? find(*static_cast<std::string*>(data)) : nullptr) replace_view(*e);
            return G_SOURCE_REMOVE;
        },
        copy, [](gpointer data) { delete static_cast<std::string*>(data); });
}

}  // namespace

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
    WindowEntry* e = entry_of(view);
    if (!e) return;
    // The events sent from now on wait for the next document.
    page_restarts(*e);
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    const std::string label = label_of(*e);
    const gint64 now = g_get_monotonic_time();
    e->page_ends.push_back(now);
    while (now - e->page_ends.front() > kEndsSpanUs) e->page_ends.pop_front();
    if (e->page_ends.size() > kMostEnds) {
        std::fprintf(stderr, "[Orvanta] the page of window \"%s\" %s again; the window is hidden until it is shown\n",
                     label.c_str(), what_happened(reason));
        e->page_given_up = true;
        // A dead page must not stay over the screen: nothing on it answers.
        e->hidden_by_program = true;
        stop_placing(*e);
        gtk_widget_hide(e->window);
        return;
    }
    std::fprintf(stderr, "[Orvanta] the page of window \"%s\" %s; loading it again\n", label.c_str(),
                 what_happened(reason));
    // Its state comes back from the settings as at start; drawings were in
    // that process's memory only. Not from within the old view's signal.
    load_again(label);
}

void revive_page(WindowEntry& e) {
    if (!e.page_given_up) return;
    e.page_given_up = false;
    e.page_ends.clear();
    replace_view(e);
}

}  // namespace orvanta::shell::internal
