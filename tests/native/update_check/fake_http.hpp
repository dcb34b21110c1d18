#pragma once
// Answers every GET with one prepared result and remembers what was asked.
// Told to hold, it keeps the requests open until release() answers them, as
// a slow service would.
#include <mutex>
#include <string>
#include <vector>

#include "update_check/http_port.hpp"

namespace orvanta::testing {

class FakeHttp final : public HttpPort {
public:
    explicit FakeHttp(Result<HttpResponse> answer) : answer_(std::move(answer)) {}

    void get(const std::string& url, const HttpLimits& limits, Done done) override {
        {
            std::lock_guard lock(mutex_);
            urls.push_back(url);
            last_limits = limits;
            if (hold) {
                held_.push_back(std::move(done));
                return;
            }
        }
        done(answer_);
    }

    // Answers every held request.
    void release() {
        std::vector<Done> held;
        {
            std::lock_guard lock(mutex_);
            held.swap(held_);
        }
        for (auto& done : held) done(answer_);
    }

    std::vector<std::string> urls;
    HttpLimits last_limits;
    bool hold = false;

private:
    std::mutex mutex_;
    Result<HttpResponse> answer_;
    std::vector<Done> held_;
};

inline Result<HttpResponse> answer(long status, std::string body) { return HttpResponse{status, std::move(body)}; }

}  // namespace orvanta::testing
