#pragma once
// HTTP over libcurl: the version request (through HttpPort) and the crash
// reports. Proxies come from the environment as curl reads them (the
// lower-case http_proxy, https_proxy, no_proxy and their kin); redirects
// are followed, but only to http and https.
#include <memory>
#include <string>
#include <vector>

#include "update_check/http_port.hpp"
#include "util/result.hpp"

namespace orvanta::net {

// One client for the process, shared by every request: DNS answers and TLS
// sessions are kept across requests. Each request has its own transfer, so
// several may run at once on different threads.
class CurlHttpClient final : public HttpPort {
public:
    static Result<std::shared_ptr<CurlHttpClient>> create();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    Result<HttpResponse> get(const std::string& url, const HttpLimits& limits) override;

    struct Shared;

private:
    CurlHttpClient() = default;
    std::unique_ptr<Shared> shared_;
};

// A single POST without any shared state; usable when the process is about
// to end and nothing else may be relied on.
Result<HttpResponse> http_post(const std::string& url, const std::vector<std::string>& headers,
                               const std::string& body, const HttpLimits& limits);

}  // namespace orvanta::net
