#pragma once
// The one door the update check has to the network. The shell's curl client
// implements it; tests hand in a fake that answers from a table.
#include <chrono>
#include <cstddef>
#include <functional>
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
    using Done = std::function<void(Result<HttpResponse>)>;

    virtual ~HttpPort() = default;
    // Starts the request and returns without waiting for it: no thread is
    // held while the service takes its time. `done` gets the outcome exactly
    // once, on the client's own loop (a fake may call it before returning).
    // Safe to call from several threads at once.
    virtual void get(const std::string& url, const HttpLimits& limits, Done done) = 0;
};

}  // namespace orvanta
