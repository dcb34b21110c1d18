// The worker pool and its timer thread for long commands and the start-up task.
#include "shell/runtime.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <map>
#include <thread>
#include <utility>

namespace orvanta::shell {
namespace {

using Deadline = std::chrono::steady_clock::time_point;

class Runtime {
public:
    Runtime() {
        unsigned count = std::max(2u, std::thread::hardware_concurrency());
        // Workers and the timer live as long as the process; nothing joins them.
        for (unsigned i = 0; i < count; ++i) std::thread([this] { work(); }).detach();
        std::thread([this] { keep_time(); }).detach();
    }

    void push(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(task));
        }
        ready_.notify_one();
    }

    void push_at(Deadline due, std::function<void()> task) {
        bool earliest = false;
        {
            std::lock_guard lock(timer_mutex_);
            earliest = timers_.empty() || due < timers_.begin()->first.first;
            timers_.emplace(std::make_pair(due, next_order_++), std::move(task));
        }
        if (earliest) timer_changed_.notify_one();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return !queue_.empty(); });
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            task();
        }
    }

    // Hands each delayed task to the workers when it falls due.
    void keep_time() {
        std::unique_lock lock(timer_mutex_);
        for (;;) {
            if (timers_.empty()) {
                timer_changed_.wait(lock);
                continue;
            }
            const Deadline due = timers_.begin()->first.first;
            if (std::chrono::steady_clock::now() < due) {
                timer_changed_.wait_until(lock, due);
                continue;
            }
            auto task = std::move(timers_.extract(timers_.begin()).mapped());
            lock.unlock();
            push(std::move(task));
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;

    std::mutex timer_mutex_;
    std::condition_variable timer_changed_;
    // By deadline, then in the order asked for, so tasks due at one instant
    // keep their order.
    std::map<std::pair<Deadline, std::uint64_t>, std::function<void()>> timers_;
    std::uint64_t next_order_ = 0;
};

Runtime& runtime() {
    static Runtime* instance = new Runtime();  // never destroyed: workers may still run at exit
    return *instance;
}

}  // namespace

void spawn_task(std::function<void()> task) { runtime().push(std::move(task)); }

void spawn_after(std::chrono::milliseconds delay, std::function<void()> task) {
    runtime().push_at(std::chrono::steady_clock::now() + std::max(delay, std::chrono::milliseconds(0)),
                      std::move(task));
}

}  // namespace orvanta::shell
