#include "commands/system_commands.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "context/identity.hpp"
#include "settings/settings.hpp"
#include "update_check/update_check.hpp"

namespace orvanta::commands {
namespace {

using nlohmann::json;

constexpr std::string_view kScreenshotFolderChooserTitle = "Select Screenshot Folder";

// The scheme of an absolute URL, lower-cased; nothing when the text does
// not begin with one.
std::optional<std::string> url_scheme(std::string_view url) {
    const auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (url.empty() || !alpha(url.front())) return std::nullopt;
    std::string scheme;
    for (char c : url) {
        if (c == ':') return scheme;
        if (!alpha(c) && !digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
        scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return std::nullopt;
}

Result<std::string> resolve_folder(CommandContext& ctx) {
    auto document = settings::load_settings(ctx.state.settings_path);
    if (!document) return make_error(document.error());
    return ctx.screenshots.resolve_folder(*document).path;
}

bool is_openable_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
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
    const auto scheme = url_scheme(url);
    if (!scheme) return make_error(fmt::format("Refused to open \"{}\": it is not an absolute URL", url));
    if (!is_openable_scheme(*scheme)) {
        return make_error(
            fmt::format("Refused to open \"{}\": only http, https, mailto and tel links are opened", url));
    }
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
