#include <utility>

#include "settings/number_rules.hpp"
#include "settings/settings.hpp"

namespace orvanta::settings {

using detail::index_rule;
using detail::is_one_of;

std::string to_outgoing_accelerator(std::string_view stored) {
    static constexpr std::string_view kFrom = "CmdOrCtrl";
    std::string out;
    out.reserve(stored.size());
    std::size_t at = 0;
    for (;;) {
        std::size_t hit = stored.find(kFrom, at);
        if (hit == std::string_view::npos) break;
        out.append(stored.substr(at, hit - at)).append("Control");
        at = hit + kFrom.size();
    }
    out.append(stored.substr(at));
    return out;
}

namespace {

const json* find_member(const json& document, const char* key) {
    auto it = document.find(key);
    return it == document.end() ? nullptr : &*it;
}

json outgoing_binding(const json* value) {
    if (!value || !value->is_string()) return "";
    return to_outgoing_accelerator(value->get_ref<const std::string&>());
}

}  // namespace

json make_settings_payload(json document, const std::optional<std::string>& locale) {
    if (!document.is_object()) document = json::object();
    auto flag = [&](const char* key) {
        const json* v = find_member(document, key);
        document[key] = v && v->is_boolean() ? *v : json(false);
    };
    flag("show_whiteboard");
    flag("launch_on_login");

    {
        const json* v = find_member(document, "tool_bar_active_tool");
        if (!v || !is_one_of(*v, kToolNames)) document["tool_bar_active_tool"] = "pen";
    }
    {
        const json* v = find_member(document, "tool_bar_default_figure");
        if (!v || !v->is_string()) {
            document["tool_bar_default_figure"] = "arrow";
        } else if (!is_one_of(*v, kToolNames)) {
            document["tool_bar_default_figure"] = "pen";
        }
    }
    document["tool_bar_active_color_index"] =
        index_rule(find_member(document, "tool_bar_active_color_index"), 6, 1);
    document["tool_bar_active_weight_index"] =
        index_rule(find_member(document, "tool_bar_active_weight_index"), 3, 0);
    {
        const json* v = find_member(document, "language");
        if (!v || !is_one_of(*v, kLanguageCodes)) document["language"] = "auto";
    }
    document["systemLocale"] = locale.value_or("en");
    for (const char* key : {"key_binding_show_hide_toolbar", "key_binding_show_hide_whiteboard",
                            "key_binding_show_hide_drawings", "key_binding_clear_desk",
                            "key_binding_toggle_toolbar_orientation"}) {
        document[key] = outgoing_binding(find_member(document, key));
    }
    document["key_binding_open_settings"] = to_outgoing_accelerator("CmdOrCtrl+,");
    return document;
}

Result<json> build_settings_payload(const std::filesystem::path& path, const EnvGetter& env) {
    auto loaded = load_settings(path);
    if (!loaded) return loaded;
    return make_settings_payload(std::move(loaded.value()), system_locale(env));
}

json build_shortcuts_response(bool success, const json& document) {
    json response = json::object();
    response["success"] = success;
    const json empty = json::object();
    const json& source = document.is_object() ? document : empty;
    for (auto key : kKeyBindingKeys) {
        std::string name(key);
        response[name] = outgoing_binding(find_member(source, name.c_str()));
    }
    const json* items = find_member(source, "toolbar_items");
    response["toolbar_items"] = items ? *items : json(nullptr);
    return response;
}

}  // namespace orvanta::settings
