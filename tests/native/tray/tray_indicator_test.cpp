// The real GTK menu and the icon file, under a virtual X server.
#include "lib/tray_indicator.hpp"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "context/default_icon.hpp"
#include "shell/main_thread.hpp"
#include "tray/tray_fakes.hpp"

namespace orvanta {
namespace {

class TrayGtk : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs an X display";
        shell::mark_main_thread();
    }
};

std::vector<GtkWidget*> menu_children(GtkWidget* menu) {
    std::vector<GtkWidget*> out;
    GList* list = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* l = list; l; l = l->next) out.push_back(GTK_WIDGET(l->data));
    g_list_free(list);
    return out;
}

TEST_F(TrayGtk, MenuHasTheSevenEntriesInOrderAndEachChoiceNamesItsId) {
    std::vector<std::string> chosen;
    auto menu = build_tray_menu(tray_labels("ja"), [&](std::string_view id) { chosen.emplace_back(id); });
    ASSERT_TRUE(menu.ok()) << menu.error();
    auto children = menu_children(menu->menu);
    ASSERT_EQ(children.size(), kTrayItemCount);  // no separators
    for (std::size_t i = 0; i < kTrayItemCount; ++i) {
        ASSERT_TRUE(GTK_IS_MENU_ITEM(children[i]));
        EXPECT_FALSE(GTK_IS_CHECK_MENU_ITEM(children[i]));
        EXPECT_TRUE(gtk_widget_get_sensitive(children[i]));
        EXPECT_EQ(gtk_menu_item_get_label(GTK_MENU_ITEM(children[i])), tray_labels("ja")[i]);
        gtk_menu_item_activate(GTK_MENU_ITEM(children[i]));
    }
    EXPECT_EQ(chosen, std::vector<std::string>(kTrayItemIds.begin(), kTrayItemIds.end()));
}

TEST_F(TrayGtk, StoredHandlesRelabelTheRealEntries) {
    auto menu = build_tray_menu(tray_labels("en"), [](std::string_view) {});
    ASSERT_TRUE(menu.ok());
    testing::StateWithSettings fixture;
    fixture.state.tray_menu_items.set(menu->items);
    fixture.write_settings(R"({"language":"ko"})");
    ASSERT_TRUE(refresh_tray_menu(&fixture.state, [](const char*) { return std::nullopt; }).ok());
    auto children = menu_children(menu->menu);
    for (std::size_t i = 0; i < kTrayItemCount; ++i)
        EXPECT_EQ(gtk_menu_item_get_label(GTK_MENU_ITEM(children[i])), tray_labels("ko")[i]);
}

TEST_F(TrayGtk, CreateTrayStoresTheItemHandles) {
    testing::StateWithSettings fixture;
    setenv("XDG_RUNTIME_DIR", fixture.dir().c_str(), 1);
    Status made = create_tray(fixture.state, tray_labels("en"), [](std::string_view) {});
    ASSERT_TRUE(made.ok()) << made.error();
    auto items = fixture.state.tray_menu_items.get();
    ASSERT_TRUE(items);
    for (const auto& item : items->items) EXPECT_TRUE(item);
}

// The icon file must not sit at a path another user could predict and
// plant first.
TEST_F(TrayGtk, IconFileIsAPngInAFreshPrivateFolder) {
    testing::StateWithSettings runtime;
    setenv("XDG_RUNTIME_DIR", runtime.dir().c_str(), 1);
    auto first = write_tray_icon_file();
    auto second = write_tray_icon_file();
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_NE(first->parent_path(), second->parent_path());
    EXPECT_EQ(first->parent_path().parent_path(), runtime.dir());

    struct stat info {};
    ASSERT_EQ(lstat(first->parent_path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, getuid());

    GError* error = nullptr;
    GdkPixbuf* loaded = gdk_pixbuf_new_from_file(first->c_str(), &error);
    ASSERT_TRUE(loaded) << (error ? error->message : "");
    EXPECT_EQ(gdk_pixbuf_get_width(loaded), 32);
    EXPECT_EQ(gdk_pixbuf_get_height(loaded), 32);
    ASSERT_TRUE(gdk_pixbuf_get_has_alpha(loaded));
    auto icon = context::make_default_icon();
    const guchar* pixels = gdk_pixbuf_get_pixels(loaded);
    int stride = gdk_pixbuf_get_rowstride(loaded);
    for (int y : {0, 16, 31}) {
        for (int x : {0, 16, 31}) {
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(pixels[y * stride + x * 4 + c], icon.rgba[(y * 32 + x) * 4 + c]) << x << "," << y;
        }
    }
    g_object_unref(loaded);
}

TEST_F(TrayGtk, IconFolderFallsBackToAPrivateTemporaryFolder) {
    unsetenv("XDG_RUNTIME_DIR");
    auto file = write_tray_icon_file();
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(file->parent_path().parent_path(), std::filesystem::path(g_get_tmp_dir()));
    struct stat info {};
    ASSERT_EQ(lstat(file->parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::filesystem::remove_all(file->parent_path());
}

}  // namespace
}  // namespace orvanta
