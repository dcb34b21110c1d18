#pragma once
// The address of a crash-report project:
//   {scheme}://{public_key}[:{secret_key}]@{host}[:{port}]/{path/}{project_id}
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace orvanta::net {

struct Dsn {
    std::string text;  // as given
    std::string scheme;
    std::string public_key;
    std::string secret_key;  // usually empty
    std::string host;        // IPv6 addresses keep their brackets
    std::string port;        // empty for the scheme's default
    std::string path;        // begins and ends with "/"
    std::string project_id;

    std::string envelope_url() const;
    // The full "X-Sentry-Auth: ..." header line; `client` names this sender.
    std::string auth_header(std::string_view client) const;
};

// Only http and https; no query, fragment, white space or empty segment.
Result<Dsn> parse_dsn(std::string_view text);

}  // namespace orvanta::net
