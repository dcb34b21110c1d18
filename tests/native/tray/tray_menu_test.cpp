#include "lib/tray_menu.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "settings/settings.hpp"
#include "tray/tray_fakes.hpp"

namespace orvanta {
namespace {

using testing::FakeWindowHost;
using testing::RecordingEmit;
using testing::StateWithSettings;

settings::EnvGetter env_of(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

class FakeItem : public TrayMenuItem {
public:
    std::string label = "(unset)";
    std::optional<std::string> failure;
    Status set_label(const std::string& text) override {
        if (failure) return make_error(*failure);
        label = text;
        return ok_status();
    }
};

struct FakeTray {
    std::array<std::shared_ptr<FakeItem>, kTrayItemCount> items;
    explicit FakeTray(AppState& state) {
        auto stored = std::make_shared<TrayItems>();
        for (std::size_t i = 0; i < kTrayItemCount; ++i) {
            items[i] = std::make_shared<FakeItem>();
            stored->items[i] = items[i];
        }
        state.tray_menu_items.set(stored);
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& item : items) out.push_back(item->label);
        return out;
    }
};

std::vector<std::string> row(std::string_view code) {
    const TrayLabels& labels = tray_labels(code);
    return {labels.begin(), labels.end()};
}

// ---- labels and language ----------------------------------------------------

TEST(TrayLabels, EachLanguageHasItsOwnRowAndUnknownCodesFallBackToEnglish) {
    using Row = std::vector<std::string>;
    const std::pair<const char*, Row> table[] = {
        {"en", {"Show/Hide App", "Show/Hide Toolbar", "Show/Hide Whiteboard", "Clear Desk", "Reset to Original",
                "Settings", "Quit"}},
        {"pt", {"Mostrar/Ocultar App", "Mostrar/Ocultar Barra", "Mostrar/Ocultar Quadro", "Limpar Área",
                "Restaurar Original", "Configurações", "Sair"}},
        {"es", {"Mostrar/Ocultar App", "Mostrar/Ocultar Barra", "Mostrar/Ocultar Pizarra", "Limpiar Escritorio",
                "Restablecer Original", "Configuración", "Salir"}},
        {"fr", {"Afficher/Masquer l'App", "Afficher/Masquer la Barre", "Afficher/Masquer le Tableau",
                "Effacer le Bureau", "Réinitialiser", "Paramètres", "Quitter"}},
        {"de", {"App Anzeigen/Ausblenden", "Symbolleiste Anzeigen/Ausblenden", "Whiteboard Anzeigen/Ausblenden",
                "Desktop Löschen", "Auf Original zurücksetzen", "Einstellungen", "Beenden"}},
        {"zh", {"显示/隐藏应用", "显示/隐藏工具栏", "显示/隐藏白板", "清除桌面", "恢复原始设置", "设置", "退出"}},
        {"ja", {"アプリの表示/非表示", "ツールバーの表示/非表示", "ホワイトボードの表示/非表示", "デスクをクリア",
                "元に戻す", "設定", "終了"}},
        {"ko", {"앱 표시/숨기기", "도구 모음 표시/숨기기", "화이트보드 표시/숨기기", "데스크 지우기", "원래대로 복원",
                "설정", "종료"}},
        {"ru", {"Показать/Скрыть Приложение", "Показать/Скрыть Панель", "Показать/Скрыть Доску", "Clear Desk",
                "Сбросить к исходным", "Настройки", "Выйти"}},
        {"ar", {"إظهار/إخفاء التطبيق", "إظهار/إخفاء شريط الأدوات", "إظهار/إخفاء السبورة", "Clear Desk",
                "إعادة التعيين إلى الأصل", "الإعدادات", "خروج"}},
    };
    for (const auto& [code, labels] : table) EXPECT_EQ(row(code), labels) << code;
    for (const char* other : {"", "xx", "EN", "pt-BR", "auto"}) EXPECT_EQ(row(other), row("en")) << other;
}

TEST(TrayLanguage, SettingWinsOverLocaleAndAutoFollowsTheLocale) {
    struct Case {
        const char* name;
        std::optional<nlohmann::json> document;  // none = the settings could not be loaded
        std::map<std::string, std::string> env;
        const char* expected;
    };
    const Case cases[] = {
        {"auto + ja locale", nlohmann::json{{"language", "auto"}}, {{"LANG", "ja_JP.UTF-8"}}, "ja"},
        {"auto + no locale", nlohmann::json{{"language", "auto"}}, {}, "en"},
        {"explicit ru", nlohmann::json{{"language", "ru"}}, {{"LANG", "de_DE.UTF-8"}}, "ru"},
        {"key missing", nlohmann::json::object(), {{"LC_ALL", "fr_FR.UTF-8"}}, "fr"},
        {"not a text", nlohmann::json{{"language", 5}}, {{"LANG", "ko_KR.UTF-8"}}, "ko"},
        {"load failed", std::nullopt, {{"LANGUAGE", "pt_BR:en"}}, "pt"},
        {"unknown code", nlohmann::json{{"language", "xx"}}, {{"LANG", "ja_JP.UTF-8"}}, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tray_language(c.document ? &*c.document : nullptr, env_of(c.env)), c.expected);
    }
}

// ---- refresh_tray_menu --------------------------------------------------------

TEST(RefreshTrayMenu, RelabelsEveryItemInTheLanguageOfTheSettings) {
    StateWithSettings fixture;
    FakeTray tray(fixture.state);
    fixture.write_settings(R"({"language":"de"})");
    ASSERT_TRUE(refresh_tray_menu(&fixture.state, env_of({{"LANG", "ja_JP.UTF-8"}})).ok());
    EXPECT_EQ(tray.labels(), row("de"));

    fixture.write_settings(R"({"language":"auto"})");
    ASSERT_TRUE(refresh_tray_menu(&fixture.state, env_of({{"LANG", "ja_JP.UTF-8"}})).ok());
    EXPECT_EQ(tray.labels(), row("ja"));
}

TEST(RefreshTrayMenu, FailsWithoutStateOrReadableSettingsAndDoesNothingBeforeTheTrayExists) {
    EXPECT_EQ(refresh_tray_menu(nullptr, env_of({})).error(), "app state unavailable");

    StateWithSettings fixture;
    fixture.write_settings(R"({"language":"de"})");
    EXPECT_TRUE(refresh_tray_menu(&fixture.state, env_of({})).ok());  // no tray yet

    FakeTray tray(fixture.state);
    fixture.write_settings("{ not json");
    Status broken = refresh_tray_menu(&fixture.state, env_of({}));
    ASSERT_FALSE(broken.ok());
    EXPECT_FALSE(broken.error().empty());
    EXPECT_EQ(tray.labels()[0], "(unset)");
}

TEST(RefreshTrayMenu, FirstLabellingFailureStopsAndIsTheResult) {
    StateWithSettings fixture;
    FakeTray tray(fixture.state);
    tray.items[3]->failure = "item gone";
    fixture.write_settings(R"({"language":"fr"})");
    Status result = refresh_tray_menu(&fixture.state, env_of({}));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "item gone");
    auto labels = tray.labels();
    EXPECT_EQ(labels[2], row("fr")[2]);  // done before the failure, kept
    EXPECT_EQ(labels[4], "(unset)");     // never reached
}

// ---- handle_menu_event --------------------------------------------------------

struct MenuFixture {
    StateWithSettings settings;
    FakeWindowHost windows;
    RecordingEmit events;
    std::vector<int> exits;
    TrayMenuContext context{windows, events, &settings.state, [this](int code) { exits.push_back(code); }};
};

TEST(TrayMenuEvent, PageEventsGoToTheOverlayWithANullPayload) {
    const std::pair<const char*, const char*> cases[] = {
        {"toggle_toolbar", "toggle_toolbar"},
        {"toggle_whiteboard", "toggle_whiteboard"},
        {"clear_desk", "reset_screen"},
    };
    for (auto [item, event] : cases) {
        SCOPED_TRACE(item);
        MenuFixture f;
        handle_menu_event(f.context, item);
        ASSERT_EQ(f.events.sent.size(), 1u);
        EXPECT_EQ(f.events.sent[0].event, event);
        EXPECT_EQ(f.events.sent[0].label, "main");
        EXPECT_TRUE(f.events.sent[0].payload.is_null());
        EXPECT_TRUE(f.windows.calls.empty());
    }
}

TEST(TrayMenuEvent, ToggleAppTogglesTheOverlayAndLogsAFailure) {
    MenuFixture f;
    handle_menu_event(f.context, "toggle_app");
    EXPECT_EQ(f.windows.calls, (std::vector<std::string>{"hide:main"}));
    EXPECT_FALSE(f.settings.state.main_window_visible.get());
    EXPECT_TRUE(f.windows.errors.empty());

    f.windows.failing["show:main"] = "cannot show";
    handle_menu_event(f.context, "toggle_app");
    EXPECT_EQ(f.windows.errors, (std::vector<std::string>{"[Orvanta] tray toggle_app failed: cannot show"}));
    EXPECT_FALSE(f.settings.state.main_window_visible.get());
}

TEST(TrayMenuEvent, ResetWritesTheDefaultsAndSendsThemToTheOverlayOnly) {
    MenuFixture f;
    f.windows.windows.insert(kSettingsLabel);
    FakeTray tray(f.settings.state);
    f.settings.write_settings(R"({"language":"de","theme":"light","app_scale":1.5})");

    handle_menu_event(f.context, "reset_original");

    auto written = settings::load_settings(f.settings.state.settings_path);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(*written, settings::default_settings());
    ASSERT_EQ(f.events.sent.size(), 1u);
    EXPECT_EQ(f.events.sent[0].event, "refresh_settings");
    EXPECT_EQ(f.events.sent[0].label, "main");
    EXPECT_EQ(f.events.sent[0].payload, settings::default_settings());
    EXPECT_EQ(tray.labels()[0], "(unset)");  // the tray keeps its labels
}

TEST(TrayMenuEvent, ResetStillSendsTheDefaultsWhenTheFileCannotBeWritten) {
    MenuFixture f;
    // A settings folder that is a plain file: nothing can be written below it.
    f.settings.write_settings("x");
    f.settings.state.settings_path = f.settings.state.settings_path / "settings.json";
    handle_menu_event(f.context, "reset_original");
    ASSERT_EQ(f.events.sent.size(), 1u);
    EXPECT_EQ(f.events.sent[0].payload, settings::default_settings());
}

TEST(TrayMenuEvent, ResetWithoutStateDoesNothing) {
    MenuFixture f;
    f.context.state = nullptr;
    handle_menu_event(f.context, "reset_original");
    EXPECT_TRUE(f.events.sent.empty());
}

TEST(TrayMenuEvent, SettingsOpensTheSettingsWindowOnTheAppearanceTab) {
    MenuFixture f;
    f.settings.state.pending_settings_tab.set("shortcuts");
    handle_menu_event(f.context, "settings");
    EXPECT_EQ(f.windows.calls, (std::vector<std::string>{"thread", "build", "focus:settings", "hide:main"}));
    EXPECT_EQ(f.settings.state.pending_settings_tab.get(), "appearance");
}

TEST(TrayMenuEvent, QuitExitsWithZeroAndWritesNothing) {
    MenuFixture f;
    handle_menu_event(f.context, "quit");
    EXPECT_EQ(f.exits, (std::vector<int>{0}));
    EXPECT_FALSE(std::filesystem::exists(f.settings.state.settings_path));
    EXPECT_TRUE(f.windows.calls.empty());
}

TEST(TrayMenuEvent, UnknownIdsDoNothing) {
    MenuFixture f;
    for (const char* id : {"", "Quit", "toggle_app ", "separator"}) handle_menu_event(f.context, id);
    EXPECT_TRUE(f.windows.calls.empty());
    EXPECT_TRUE(f.events.sent.empty());
    EXPECT_TRUE(f.exits.empty());
}

}  // namespace
}  // namespace orvanta
