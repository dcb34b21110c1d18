#include "commands/one_at_a_time.hpp"

#include <atomic>
#include <memory>
#include <utility>

namespace orvanta::commands {

void OneAtATime::run(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (busy_) {
            waiting_.push_back(std::move(job));
            return;
        }
        busy_ = true;
    }
    start(std::move(job));
}

void OneAtATime::start(Job job) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    job([this, ended] {
        if (!ended->exchange(true)) finish();
    });
}

void OneAtATime::finish() {
    Job next;
    {
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) {
            busy_ = false;
            return;
        }
        next = std::move(waiting_.front());
        waiting_.pop_front();
    }
    start(std::move(next));
}

}  // namespace orvanta::commands
