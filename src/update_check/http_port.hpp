#pragma once
// The one door the update check has to the network. The shell's curl client
// implements it; tests hand in a fake that answers from a table.
#include <chrono>
#include <cstddef>
#include <string>

#include "util/result.hpp"

namespace orvanta {

// Zero means no limit, for each value.
struct HttpLimits {
    std::chrono::milliseconds connect{0};
    std::chrono::milliseconds total{0};
    // A longer answer body ends the request with an error.
    std::size_t max_body_bytes = 0;
};

// Any status code the server sent, 2xx or not; transport failures (no
// connection, name resolution, TLS, time limit) are errors instead.
struct HttpResponse {
    long status = 0;
    std::string body;
};

class HttpPort {
public:
    virtual ~HttpPort() = default;
    // Safe to call from several threads at once.
    virtual Result<HttpResponse> get(const std::string& url, const HttpLimits& limits) = 0;
};

}  // namespace orvanta
