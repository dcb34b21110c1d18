#pragma once
// HTTP over libcurl: the version request (through HttpPort) and the crash
// reports. Proxies come from the environment as curl reads them (the
// lower-case http_proxy, https_proxy, no_proxy and their kin); redirects
// are followed, but only to http and https. libcurl is loaded by the first
// request (global_init.hpp); a request made when it cannot be loaded ends
// with that error.
#include <memory>
#include <string>
#include <vector>

#include "update_check/http_port.hpp"
#include "util/result.hpp"

typedef struct _GMainContext GMainContext;

namespace orvanta::net {

// One client for the process, shared by every request: connections, DNS
// answers and TLS sessions are kept across requests. Requests are driven by
// a GLib main loop through curl's multi interface: while a service takes its
// time, no thread waits for it, and any number of requests run side by side.
class CurlHttpClient final : public HttpPort {
public:
    // Requests run on `context`'s loop, and their outcomes are delivered
    // there; null means the default context, which the GTK main loop runs.
    // Touches nothing of libcurl: that waits for the first request.
    static Result<std::shared_ptr<CurlHttpClient>> create(GMainContext* context = nullptr);
    // Call it on the loop's thread, or while that loop is not running.
    // Requests still running end with an error.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    // Loads libcurl on the calling thread the first time.
    void get(const std::string& url, const HttpLimits& limits, Done done) override;

    struct Loop;

private:
    CurlHttpClient() = default;
    std::unique_ptr<Loop> loop_;
};

// A single POST on the calling thread, without any shared state; usable
// when the process is about to end and nothing else may be relied on.
Result<HttpResponse> http_post(const std::string& url, const std::vector<std::string>& headers,
                               const std::string& body, const HttpLimits& limits);

}  // namespace orvanta::net
