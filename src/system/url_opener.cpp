#include "system/url_opener.hpp"

#include <gio/gio.h>

#include <fmt/format.h>

namespace orvanta {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> url_scheme(std::string_view url) {
    if (url.empty() || !is_alpha(url.front())) return std::nullopt;
    std::string scheme;
    for (char c : url) {
        if (c == ':') return scheme;
        if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return std::nullopt;
}

bool is_openable_url_scheme(std::string_view s) {
    return s == "http" || s == "https" || s == "mailto" || s == "tel";
}

Status open_external_url(const std::string& url, const UrlLauncher& launch) {
    auto scheme = url_scheme(url);
    if (!scheme) return make_error(fmt::format("Refused to open \"{}\": it is not an absolute URL", url));
    if (!is_openable_url_scheme(*scheme)) {
        return make_error(fmt::format(
            "Refused to open \"{}\": only http, https, mailto and tel links are opened", url));
    }
    return launch(url);
}

Status launch_default_handler(const std::string& url) {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return ok_status();
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return make_error(fmt::format("Could not open {}: {}", url, message));
}

std::string system_language_answer(const std::optional<std::string>& locale) {
    return locale ? *locale : std::string("en");
}

}  // namespace orvanta
