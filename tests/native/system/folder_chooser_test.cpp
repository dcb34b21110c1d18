// The folder chooser under a real X server: it returns at once, the main loop
// keeps running, and the answer comes when the chooser closes.
#include <chrono>
#include <cstdlib>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "system/folder_chooser.hpp"
#include "temp_dir.hpp"

namespace orvanta {
namespace {

constexpr const char* kTitle = "Choose a Folder";

GtkWidget* find_chooser_dialog(const char* title) {
    GList* toplevels = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* l = toplevels; l; l = l->next) {
        if (GTK_IS_FILE_CHOOSER_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)) &&
            g_strcmp0(gtk_window_get_title(GTK_WINDOW(l->data)), title) == 0) {
            found = GTK_WIDGET(l->data);
        }
    }
    g_list_free(toplevels);
    return found;
}

template <class Pred>
bool spin_until(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, FALSE);
    return done();
}

class FolderChooser : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || !gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "needs an X server";
    }

    // Opens the chooser, answers it with `response` after pointing it at
    // `folder`, and gives back what the callback got.
    std::optional<std::optional<std::string>> run(int response, const std::string& folder) {
        std::optional<std::optional<std::string>> answer;
        choose_folder(nullptr, kTitle, [&](std::optional<std::string> chosen) {
            answer = std::move(chosen);
        });
        EXPECT_FALSE(answer.has_value()) << "answered before the chooser closed";
        GtkWidget* dialog = nullptr;
        if (!spin_until([&] { return (dialog = find_chooser_dialog(kTitle)) != nullptr; })) {
            ADD_FAILURE() << "no chooser window appeared";
            return answer;
        }
        EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
        if (!folder.empty()) {
            gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder.c_str());
            spin_until([&] {
                gchar* now = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
                const bool there = now && folder == now;
                g_free(now);
                return there;
            });
        }
        gtk_dialog_response(GTK_DIALOG(dialog), response);
        spin_until([&] { return answer.has_value(); });
        return answer;
    }
};

TEST_F(FolderChooser, ChosenFolderIsAnsweredWhenTheChooserCloses) {
    TempDir tmp;
    std::filesystem::create_directories(tmp.sub("My Shots"));
    auto answer = run(GTK_RESPONSE_ACCEPT, tmp.sub("My Shots"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::optional<std::string>(tmp.sub("My Shots")));
}

TEST_F(FolderChooser, CancelledChooserAnswersNothing) {
    for (int response : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_DELETE_EVENT}) {
        auto answer = run(response, "");
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, std::nullopt);
    }
}

}  // namespace
}  // namespace orvanta
