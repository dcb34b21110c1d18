#pragma once
// The address of the crash-report project, fixed when the program is built:
//   {scheme}://{public_key}[:{secret_key}]@{host}[:{port}]/{path/}{project_id}
// The native sender posts to it and the pages' security policy names its
// origin, so both read it with this one parser.
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "util/result.hpp"

namespace orvanta {

struct Dsn {
    std::string text;  // as given
    std::string scheme;
    std::string public_key;
    std::string secret_key;  // usually empty
    std::string host;
    std::string port;        // empty for the scheme's default
    std::string path;        // begins and ends with "/"
    std::string project_id;

    std::string envelope_url() const;
    // The full "X-Sentry-Auth: ..." header line; `client` names this sender.
    std::string auth_header(std::string_view client) const;
};

// Only http and https; no query, fragment, white space or empty segment.
// Hosts are names or IPv4 addresses: an IPv6 literal cannot be named in a
// content-security policy.
Result<Dsn> parse_dsn(std::string_view text);

// "{scheme}://{host}[:{port}]", host in lower case: where reports go.
std::string crash_ingest_origin(const Dsn& dsn);

namespace dsn_detail {

inline bool is_unreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

inline bool all_unreserved(std::string_view text) {
    for (const char c : text)
        if (!is_unreserved(c)) return false;
    return true;
}

inline bool all_digits(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

inline Error malformed(std::string_view text, std::string_view why) {
    return make_error(fmt::format("invalid crash-report DSN \"{}\": {}", text, why));
}

}  // namespace dsn_detail

inline Result<Dsn> parse_dsn(std::string_view text) {
    Dsn dsn;
    dsn.text = std::string(text);

    const std::size_t scheme_end = text.find("://");
    if (scheme_end == std::string_view::npos) return dsn_detail::malformed(text, "no scheme");
    dsn.scheme = std::string(text.substr(0, scheme_end));
    if (dsn.scheme != "http" && dsn.scheme != "https") return dsn_detail::malformed(text, "the scheme must be http or https");
    std::string_view rest = text.substr(scheme_end + 3);

    const std::size_t path_start = rest.find('/');
    if (path_start == std::string_view::npos) return dsn_detail::malformed(text, "no project id");
    const std::string_view authority = rest.substr(0, path_start);
    const std::string_view path = rest.substr(path_start);

    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos) return dsn_detail::malformed(text, "no public key");
    const std::string_view user = authority.substr(0, at);
    std::string_view host_port = authority.substr(at + 1);
    const std::size_t colon = user.find(':');
    dsn.public_key = std::string(user.substr(0, colon));
    if (colon != std::string_view::npos) dsn.secret_key = std::string(user.substr(colon + 1));
    if (dsn.public_key.empty() || !dsn_detail::all_unreserved(dsn.public_key) || !dsn_detail::all_unreserved(dsn.secret_key))
        return dsn_detail::malformed(text, "bad public key");

    std::string_view port;
    const std::size_t port_colon = host_port.find(':');
    dsn.host = std::string(host_port.substr(0, port_colon));
    if (port_colon != std::string_view::npos) {
        port = host_port.substr(port_colon + 1);
        if (port.empty()) return dsn_detail::malformed(text, "bad port");
    }
    if (dsn.host.empty() || !dsn_detail::all_unreserved(dsn.host) || dsn.host.find('~') != std::string::npos)
        return dsn_detail::malformed(text, "bad host");
    if (!port.empty()) {
        if (port.size() > 5 || !dsn_detail::all_digits(port) || std::stoul(std::string(port)) == 0 ||
            std::stoul(std::string(port)) > 65535)
            return dsn_detail::malformed(text, "bad port");
        dsn.port = std::string(port);
    }

    const std::size_t last_slash = path.rfind('/');
    dsn.project_id = std::string(path.substr(last_slash + 1));
    dsn.path = std::string(path.substr(0, last_slash + 1));
    if (dsn.project_id.empty() || !dsn_detail::all_unreserved(dsn.project_id)) return dsn_detail::malformed(text, "bad project id");
    // Every segment between the slashes must be a plain, non-empty name.
    std::size_t segment_start = 1;
    while (segment_start < dsn.path.size()) {
        const std::size_t next = dsn.path.find('/', segment_start);
        const std::string_view segment = std::string_view(dsn.path).substr(segment_start, next - segment_start);
        if (segment.empty() || !dsn_detail::all_unreserved(segment)) return dsn_detail::malformed(text, "bad path");
        segment_start = next + 1;
    }
    return dsn;
}

inline std::string Dsn::envelope_url() const {
    return fmt::format("{}://{}{}{}{}api/{}/envelope/", scheme, host, port.empty() ? "" : ":", port, path,
                       project_id);
}

inline std::string Dsn::auth_header(std::string_view client) const {
    std::string header =
        fmt::format("X-Sentry-Auth: Sentry sentry_version=7, sentry_client={}, sentry_key={}", client, public_key);
    if (!secret_key.empty()) header += fmt::format(", sentry_secret={}", secret_key);
    return header;
}

inline std::string crash_ingest_origin(const Dsn& dsn) {
    std::string host = dsn.host;
    for (char& c : host)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return fmt::format("{}://{}{}{}", dsn.scheme, host, dsn.port.empty() ? "" : ":", dsn.port);
}

}  // namespace orvanta
