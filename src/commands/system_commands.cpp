#include "commands/system_commands.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/identity.hpp"
#include "settings/settings.hpp"
#include "update_check/update_check.hpp"

namespace orvanta::commands {
namespace {

using nlohmann::json;

constexpr std::string_view kScreenshotFolderChooserTitle = "Select Screenshot Folder";

Result<std::string> resolve_folder(CommandContext& ctx) {
    auto document = settings::load_settings(ctx.state.settings_path);
    if (!document) return make_error(document.error());
    return ctx.screenshots.resolve_folder(*document).path;
}

}  // namespace

Result<json> get_screenshot_folder(CommandContext& ctx) {
    auto folder = resolve_folder(ctx);
    if (!folder) return make_error(folder.error());
    return json(*folder);
}

void set_screenshot_folder(CommandContext& ctx, ReplyChannel reply) {
    // The chooser's completion must be copyable; the channel still answers
    // once, and rejects if the chooser goes away without calling back.
    auto pending = std::make_shared<ReplyChannel>(std::move(reply));
    const auto settings_path = ctx.state.settings_path;
    ctx.dialogs.choose_folder(std::string(kScreenshotFolderChooserTitle),
                              [pending, settings_path](std::optional<std::filesystem::path> chosen) {
                                  if (!chosen || chosen->empty()) {
                                      pending->resolve(nullptr);
                                      return;
                                  }
                                  const std::string folder = chosen->string();
                                  if (auto saved = settings::save_settings(settings_path,
                                                                           json{{"screenshot_folder", folder}});
                                      !saved) {
                                      pending->reject(saved.error());
                                      return;
                                  }
                                  pending->resolve(folder);
                              });
}

Result<json> set_launch_on_login(CommandContext& ctx, bool value) {
    if (auto changed = value ? ctx.autostart.enable() : ctx.autostart.disable(); !changed) {
        return make_error(changed.error());
    }
    if (auto saved = settings::save_settings(ctx.state.settings_path, json{{"launch_on_login", value}}); !saved) {
        return make_error(saved.error());
    }
    return json(nullptr);
}

Result<json> get_system_language(CommandContext& ctx) {
    const Env& env = ctx.env;
    auto locale = settings::system_locale([&env](const char* name) { return env.get(name); });
    return json(locale ? *locale : std::string("en"));
}

Result<json> open_external_url(CommandContext& ctx, std::string url) {
    if (auto opened = ctx.opener.open_url(url); !opened) return make_error(opened.error());
    return json(nullptr);
}

Result<json> get_system_fonts(CommandContext& ctx) {
    if (auto cached = ctx.state.system_fonts_cache.get()) return json(*cached);
    std::vector<std::string> families = ctx.fonts.font_families();
    ctx.state.system_fonts_cache.set(families);
    return json(families);
}

void check_for_updates(CommandContext& ctx, ReplyChannel reply) {
    // The client's completion must be copyable; the channel still answers once.
    auto pending = std::make_shared<ReplyChannel>(std::move(reply));
    update_check::check_for_updates_task(&ctx.state, context::kVersion,
                                         [pending](json answer) { pending->resolve(answer); });
}

}  // namespace orvanta::commands
