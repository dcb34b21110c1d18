#pragma once
// The content-security policy of our pages: five directives in a fixed order.
// HTML responses carry it with the script hashes of the bundle added to
// script-src, which makes browsers ignore 'unsafe-inline' for scripts.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace orvanta::context {

struct CspDirective {
    std::string name;
    std::vector<std::string> sources;
};

class ContentSecurityPolicy {
public:
    // app_origin serves both the asset protocol and the command bridge;
    // crash_ingest_origin is left out when empty.
    static ContentSecurityPolicy for_pages(std::string_view app_origin, std::string_view crash_ingest_origin);

    const std::vector<CspDirective>& directives() const { return directives_; }

    // Directives joined by "; ", sources by single spaces.
    std::string text() const;
    // The same with `script_hashes` appended to script-src, in the given order.
    std::string text_with_script_hashes(std::span<const std::string_view> script_hashes) const;

private:
    std::vector<CspDirective> directives_;
};

// "scheme://host[:port]" of a crash-report DSN, read by the parser the native
// sender uses, so the pages may post where the program does; empty for an
// empty DSN, an error for a malformed one.
Result<std::string> crash_ingest_origin(std::string_view dsn);

}  // namespace orvanta::context
