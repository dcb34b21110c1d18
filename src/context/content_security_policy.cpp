#include "context/content_security_policy.hpp"

#include <fmt/format.h>

#include "util/crash_dsn.hpp"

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
    auto parsed = parse_dsn(dsn);
    if (!parsed) return make_error(parsed.error());
    return orvanta::crash_ingest_origin(*parsed);
}

}  // namespace orvanta::context
