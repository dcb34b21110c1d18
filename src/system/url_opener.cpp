#include "system/url_opener.hpp"

#include <gio/gio.h>

#include <fmt/format.h>

namespace orvanta {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A header field name as a mail program reads it: percent-decoded, trimmed,
// in lower case.
std::string field_name(std::string_view field) {
    std::string_view name = field.substr(0, field.find('='));
    std::string decoded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%' && i + 2 < name.size() && hex_value(name[i + 1]) >= 0 && hex_value(name[i + 2]) >= 0) {
            decoded += static_cast<char>(hex_value(name[i + 1]) * 16 + hex_value(name[i + 2]));
            i += 2;
        } else {
            decoded += name[i];
        }
    }
    const auto first = decoded.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    decoded = decoded.substr(first, decoded.find_last_not_of(" \t") - first + 1);
    for (char& c : decoded) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return decoded;
}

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

std::string without_attachment_fields(const std::string& url) {
    const auto query = url.find('?');
    if (query == std::string::npos) return url;
    const auto fragment = url.find('#', query);
    const std::string_view fields =
        std::string_view(url).substr(query + 1, fragment == std::string::npos ? std::string::npos : fragment - query - 1);
    std::string kept;
    std::size_t start = 0;
    while (start <= fields.size()) {
        const auto end = std::min(fields.find('&', start), fields.size());
        const std::string_view field = fields.substr(start, end - start);
        const std::string name = field_name(field);
        if (name != "attach" && name != "attachment") {
            if (!kept.empty()) kept += '&';
            kept += field;
        }
        start = end + 1;
    }
    std::string out = url.substr(0, query);
    if (!kept.empty()) out += "?" + kept;
    if (fragment != std::string::npos) out += url.substr(fragment);
    return out;
}

Status open_external_url(const std::string& url, const UrlLauncher& launch) {
    auto scheme = url_scheme(url);
    if (!scheme) return make_error(fmt::format("Refused to open \"{}\": it is not an absolute URL", url));
    if (!is_openable_url_scheme(*scheme)) {
        return make_error(fmt::format(
            "Refused to open \"{}\": only http, https, mailto and tel links are opened", url));
    }
    if (*scheme == "mailto") return launch(without_attachment_fields(url));
    return launch(url);
}

Status launch_default_handler(const std::string& url) {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return ok_status();
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return make_error(fmt::format("Could not open {}: {}", url, message));
}

}  // namespace orvanta
