#include "context/content_security_policy.hpp"

#include <fmt/format.h>

namespace orvanta::context {
namespace {

std::string join_policy(const std::vector<CspDirective>& directives, std::span<const std::string_view> script_hashes) {
    std::string out;
    for (const CspDirective& directive : directives) {
        if (!out.empty()) out += "; ";
        out += directive.name;
        for (const std::string& source : directive.sources) {
            out += ' ';
            out += source;
        }
        if (directive.name == "script-src") {
            for (std::string_view hash : script_hashes) {
                out += ' ';
                out += hash;
            }
        }
    }
    return out;
}

bool is_host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool is_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

ContentSecurityPolicy ContentSecurityPolicy::for_pages(std::string_view app_origin, std::string_view crash_ingest_origin) {
    const std::string origin(app_origin);
    ContentSecurityPolicy policy;
    policy.directives_ = {
        {"default-src", {"'self'", "data:", "asset:", origin}},
        {"script-src", {"'self'", "'unsafe-inline'"}},
        {"style-src", {"'self'", "'unsafe-inline'"}},
        {"img-src", {"'self'", "data:", "asset:", origin}},
        {"connect-src", {"'self'", "ipc:", origin}},
    };
    if (!crash_ingest_origin.empty()) policy.directives_.back().sources.emplace_back(crash_ingest_origin);
    return policy;
}

std::string ContentSecurityPolicy::text() const { return join_policy(directives_, {}); }

std::string ContentSecurityPolicy::text_with_script_hashes(std::span<const std::string_view> script_hashes) const {
    return join_policy(directives_, script_hashes);
}

Result<std::string> crash_ingest_origin(std::string_view dsn) {
    if (dsn.empty()) return std::string();
    auto malformed = [&](std::string_view why) { return make_error(fmt::format("malformed crash-report DSN ({}): {}", why, dsn)); };

    const auto scheme_end = dsn.find("://");
    if (scheme_end == std::string_view::npos || scheme_end == 0) return malformed("no scheme");
    const std::string_view scheme = dsn.substr(0, scheme_end);
    if (scheme != "https" && scheme != "http") return malformed("scheme is not http or https");

    const std::string_view rest = dsn.substr(scheme_end + 3);
    const auto path_start = rest.find('/');
    if (path_start == std::string_view::npos) return malformed("no project id");
    const std::string_view authority = rest.substr(0, path_start);
    const std::string_view path = rest.substr(path_start + 1);
    const auto last_slash = path.rfind('/');
    const std::string_view project = last_slash == std::string_view::npos ? path : path.substr(last_slash + 1);
    if (project.empty()) return malformed("no project id");

    const auto at = authority.rfind('@');
    if (at == std::string_view::npos || at == 0) return malformed("no public key");
    std::string_view host_port = authority.substr(at + 1);
    std::string_view port;
    if (const auto colon = host_port.find(':'); colon != std::string_view::npos) {
        port = host_port.substr(colon + 1);
        host_port = host_port.substr(0, colon);
        if (!is_digits(port)) return malformed("bad port");
    }
    if (host_port.empty()) return malformed("no host");
    std::string origin = "https://";
    for (char c : host_port) {
        // The origin goes into a response header: nothing but host characters.
        if (!is_host_char(c)) return malformed("bad host");
        origin += lower(c);
    }
    if (!port.empty()) {
        origin += ':';
        origin += port;
    }
    return origin;
}

}  // namespace orvanta::context
