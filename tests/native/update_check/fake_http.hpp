#pragma once
// Answers every GET with one prepared result and remembers what was asked.
#include <mutex>
#include <string>
#include <vector>

#include "update_check/http_port.hpp"

namespace orvanta::testing {

class FakeHttp final : public HttpPort {
public:
    explicit FakeHttp(Result<HttpResponse> answer) : answer_(std::move(answer)) {}

    Result<HttpResponse> get(const std::string& url, const HttpLimits& limits) override {
        std::lock_guard lock(mutex_);
        urls.push_back(url);
        last_limits = limits;
        return answer_;
    }

    std::vector<std::string> urls;
    HttpLimits last_limits;

private:
    std::mutex mutex_;
    Result<HttpResponse> answer_;
};

inline Result<HttpResponse> answer(long status, std::string body) { return HttpResponse{status, std::move(body)}; }

}  // namespace orvanta::testing
