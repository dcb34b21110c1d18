#include "lib/tray_menu.hpp"

#include <fmt/format.h>

#include "command_names.hpp"
#include "commands/events.hpp"
#include "lib/windows.hpp"

namespace orvanta {
namespace {

struct LabelRow {
    std::string_view code;
    TrayLabels labels;
};

// ru and ar have no translation of "Clear Desk" of their own.
constexpr std::array<LabelRow, 10> kLabelRows = {{
    {"en",
     {"Show/Hide App", "Show/Hide Toolbar", "Show/Hide Whiteboard", "Clear Desk", "Reset to Original", "Settings",
      "Quit"}},
    {"pt",
     {"Mostrar/Ocultar App", "Mostrar/Ocultar Barra", "Mostrar/Ocultar Quadro", "Limpar Área",
      "Restaurar Original", "Configurações", "Sair"}},
    {"es",
     {"Mostrar/Ocultar App", "Mostrar/Ocultar Barra", "Mostrar/Ocultar Pizarra", "Limpiar Escritorio",
      "Restablecer Original", "Configuración", "Salir"}},
    {"fr",
     {"Afficher/Masquer l'App", "Afficher/Masquer la Barre", "Afficher/Masquer le Tableau", "Effacer le Bureau",
      "Réinitialiser", "Paramètres", "Quitter"}},
    {"de",
     {"App Anzeigen/Ausblenden", "Symbolleiste Anzeigen/Ausblenden", "Whiteboard Anzeigen/Ausblenden",
      "Desktop Löschen", "Auf Original zurücksetzen", "Einstellungen", "Beenden"}},
    {"zh", {"显示/隐藏应用", "显示/隐藏工具栏", "显示/隐藏白板", "清除桌面", "恢复原始设置", "设置", "退出"}},
    {"ja",
     {"アプリの表示/非表示", "ツールバーの表示/非表示", "ホワイトボードの表示/非表示", "デスクをクリア", "元に戻す",
      "設定", "終了"}},
    {"ko",
     {"앱 표시/숨기기", "도구 모음 표시/숨기기", "화이트보드 표시/숨기기", "데스크 지우기", "원래대로 복원", "설정",
      "종료"}},
    {"ru",
     {"Показать/Скрыть Приложение", "Показать/Скрыть Панель", "Показать/Скрыть Доску", "Clear Desk",
      "Сбросить к исходным", "Настройки", "Выйти"}},
    {"ar",
     {"إظهار/إخفاء التطبيق", "إظهار/إخفاء شريط الأدوات", "إظهار/إخفاء السبورة", "Clear Desk",
      "إعادة التعيين إلى الأصل", "الإعدادات", "خروج"}},
}};

}  // namespace

const TrayLabels& tray_labels(std::string_view code) {
    for (const LabelRow& row : kLabelRows) {
        if (row.code == code) return row.labels;
    }
    return kLabelRows[0].labels;
}

std::string tray_language(const nlohmann::json* document, const settings::EnvGetter& env) {
    std::string setting = "auto";
    if (document && document->is_object()) {
        auto it = document->find("language");
        if (it != document->end() && it->is_string()) setting = it->get<std::string>();
    }
    std::string locale = settings::system_locale(env).value_or("en");
    return settings::resolve_language(setting, locale);
}

Status refresh_tray_menu(AppState* state, const settings::EnvGetter& env) {
    if (!state) return make_error("app state unavailable");
    auto document = settings::load_settings(state->settings_path);
    if (!document.ok()) return make_error(document.error());
    const TrayLabels& labels = tray_labels(tray_language(&*document, env));
    // The handles are copied out so that no lock is held while a worker
    // thread waits for the main loop to set the texts.
    std::shared_ptr<TrayItems> items = state->tray_menu_items.get();
    if (!items) return ok_status();
    for (std::size_t i = 0; i < kTrayItemCount; ++i) {
        if (!items->items[i]) continue;
        if (Status s = items->items[i]->set_label(std::string(labels[i])); !s.ok()) return s;
    }
    return ok_status();
}

void handle_menu_event(TrayMenuContext& context, std::string_view item_id) {
    if (item_id == "toggle_app") {
        if (Status s = toggle_main_window(context.windows, context.state); !s.ok()) {
            context.windows.log_error(fmt::format("[Orvanta] tray toggle_app failed: {}", s.error()));
        }
    } else if (item_id == "toggle_toolbar") {
        (void)commands::emit_to_main_window(context.events, names::event::toggle_toolbar);
    } else if (item_id == "toggle_whiteboard") {
        (void)commands::emit_to_main_window(context.events, names::event::toggle_whiteboard);
    } else if (item_id == "clear_desk") {
        (void)commands::emit_to_main_window(context.events, names::event::reset_screen);
    } else if (item_id == "reset_original") {
        if (!context.state) return;
        // The overlay gets the defaults even when they could not be written.
        (void)settings::reset_settings_to_defaults(context.state->settings_path);
        (void)commands::emit_event(context.events, commands::main_window, names::event::refresh_settings,
                                   settings::default_settings());
    } else if (item_id == "settings") {
        open_settings_window(context.windows, context.state, "appearance");
    } else if (item_id == "quit") {
        if (context.exit_app) context.exit_app(0);
    }
}

}  // namespace orvanta
