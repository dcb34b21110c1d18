#include "shell/net/dsn.hpp"

#include <fmt/format.h>

namespace orvanta::net {
namespace {

bool is_unreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool all_unreserved(std::string_view text) {
    for (const char c : text)
        if (!is_unreserved(c)) return false;
    return true;
}

bool all_digits(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool is_hex_or_colon(std::string_view text) {
    for (const char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != ':' && c != '.') return false;
    }
    return true;
}

Error malformed(std::string_view text, std::string_view why) {
    return make_error(fmt::format("invalid crash-report DSN \"{}\": {}", text, why));
}

}  // namespace

Result<Dsn> parse_dsn(std::string_view text) {
    Dsn dsn;
    dsn.text = std::string(text);

    const std::size_t scheme_end = text.find("://");
    if (scheme_end == std::string_view::npos) return malformed(text, "no scheme");
    dsn.scheme = std::string(text.substr(0, scheme_end));
    if (dsn.scheme != "http" && dsn.scheme != "https") return malformed(text, "the scheme must be http or https");
    std::string_view rest = text.substr(scheme_end + 3);

    const std::size_t path_start = rest.find('/');
    if (path_start == std::string_view::npos) return malformed(text, "no project id");
    const std::string_view authority = rest.substr(0, path_start);
    const std::string_view path = rest.substr(path_start);

    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos) return malformed(text, "no public key");
    const std::string_view user = authority.substr(0, at);
    std::string_view host_port = authority.substr(at + 1);
    const std::size_t colon = user.find(':');
    dsn.public_key = std::string(user.substr(0, colon));
    if (colon != std::string_view::npos) dsn.secret_key = std::string(user.substr(colon + 1));
    if (dsn.public_key.empty() || !all_unreserved(dsn.public_key) || !all_unreserved(dsn.secret_key))
        return malformed(text, "bad public key");

    std::string_view port;
    if (!host_port.empty() && host_port.front() == '[') {
        const std::size_t close = host_port.find(']');
        if (close == std::string_view::npos || close < 2 || !is_hex_or_colon(host_port.substr(1, close - 1)))
            return malformed(text, "bad host");
        dsn.host = std::string(host_port.substr(0, close + 1));
        host_port.remove_prefix(close + 1);
        if (!host_port.empty()) {
            if (host_port.front() != ':') return malformed(text, "bad host");
            port = host_port.substr(1);
            if (port.empty()) return malformed(text, "bad port");
        }
    } else {
        const std::size_t port_colon = host_port.find(':');
        dsn.host = std::string(host_port.substr(0, port_colon));
        if (port_colon != std::string_view::npos) {
            port = host_port.substr(port_colon + 1);
            if (port.empty()) return malformed(text, "bad port");
        }
        if (dsn.host.empty() || !all_unreserved(dsn.host) || dsn.host.find('~') != std::string::npos)
            return malformed(text, "bad host");
    }
    if (!port.empty()) {
        if (port.size() > 5 || !all_digits(port) || std::stoul(std::string(port)) == 0 ||
            std::stoul(std::string(port)) > 65535)
            return malformed(text, "bad port");
        dsn.port = std::string(port);
    }

    const std::size_t last_slash = path.rfind('/');
    dsn.project_id = std::string(path.substr(last_slash + 1));
    dsn.path = std::string(path.substr(0, last_slash + 1));
    if (dsn.project_id.empty() || !all_unreserved(dsn.project_id)) return malformed(text, "bad project id");
    // Every segment between the slashes must be a plain, non-empty name.
    std::size_t segment_start = 1;
    while (segment_start < dsn.path.size()) {
        const std::size_t next = dsn.path.find('/', segment_start);
        const std::string_view segment = std::string_view(dsn.path).substr(segment_start, next - segment_start);
        if (segment.empty() || !all_unreserved(segment)) return malformed(text, "bad path");
        segment_start = next + 1;
    }
    return dsn;
}

std::string Dsn::envelope_url() const {
    return fmt::format("{}://{}{}{}{}api/{}/envelope/", scheme, host, port.empty() ? "" : ":", port, path,
                       project_id);
}

std::string Dsn::auth_header(std::string_view client) const {
    std::string header =
        fmt::format("X-Sentry-Auth: Sentry sentry_version=7, sentry_client={}, sentry_key={}", client, public_key);
    if (!secret_key.empty()) header += fmt::format(", sentry_secret={}", secret_key);
    return header;
}

}  // namespace orvanta::net
