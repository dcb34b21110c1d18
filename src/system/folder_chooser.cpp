#include "system/folder_chooser.hpp"

#include <gtk/gtk.h>

#include "system/text.hpp"

namespace orvanta {
namespace {

struct Pending {
    std::function<void(std::optional<std::string>)> done;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* pending = static_cast<Pending*>(data);
    std::optional<std::string> chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
        if (GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog))) {
            if (gchar* path = g_file_get_path(file)) {
                chosen = lossy_utf8(path);
                g_free(path);
            }
            g_object_unref(file);
        }
    }
    auto done = std::move(pending->done);
    delete pending;
    g_object_unref(dialog);
    if (done) done(std::move(chosen));
}

}  // namespace

void choose_folder(GtkWindow* parent, const std::string& title,
                   std::function<void(std::optional<std::string>)> done) {
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), parent != nullptr);
    auto* pending = new Pending{std::move(done)};
    g_signal_connect(chooser, "response", G_CALLBACK(on_response), pending);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace orvanta
