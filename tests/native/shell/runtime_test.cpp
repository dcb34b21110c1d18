// Delayed tasks of the worker runtime: never early, in deadline order, and a
// short delay asked for later is not held behind a long one.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/runtime.hpp"

namespace orvanta::shell {
namespace {

using namespace std::chrono;

struct Record {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> order;
    std::vector<steady_clock::duration> after;

    void add(std::string what, steady_clock::time_point asked) {
        std::lock_guard lock(mutex);
        order.push_back(std::move(what));
        after.push_back(steady_clock::now() - asked);
        changed.notify_all();
    }
    bool wait_for_count(std::size_t n) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, seconds(10), [&] { return order.size() >= n; });
    }
};

// Holds workers until it is opened.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    unsigned held = 0;
    bool open = false;

    void hold() {
        std::unique_lock lock(mutex);
        ++held;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
    }
    bool wait_held(unsigned n) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, seconds(10), [&] { return held >= n; });
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

TEST(RuntimeTimers, RunNoSoonerThanAskedAndNotBehindALaterDeadline) {
    // With every worker but one held, tasks run one after another in the
    // order the runtime hands them out, however the threads are scheduled.
    const unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    auto gate = std::make_shared<Gate>();
    for (unsigned i = 0; i + 1 < workers; ++i) spawn_task([gate] { gate->hold(); });
    struct Release {
        Gate& gate;
        ~Release() { gate.release(); }
    } release{*gate};
    ASSERT_TRUE(gate->wait_held(workers - 1));

    // Shared: the long timer fires after the test has ended.
    auto record = std::make_shared<Record>();
    const auto asked = steady_clock::now();
    spawn_after(seconds(30), [record, asked] { record->add("long", asked); });
    spawn_after(milliseconds(80), [record, asked] { record->add("short", asked); });
    spawn_after(milliseconds(40), [record, asked] { record->add("shorter", asked); });
    spawn_task([record, asked] { record->add("task", asked); });
    ASSERT_TRUE(record->wait_for_count(3));
    std::lock_guard lock(record->mutex);
    // The task is due at once, but this thread may be held up past the
    // first deadline before it asks: only the timers' order is certain.
    std::vector<std::string> timers;
    for (std::size_t i = 0; i < record->order.size(); ++i) {
        if (record->order[i] == "task") continue;
        timers.push_back(record->order[i]);
        EXPECT_GE(record->after[i], record->order[i] == "shorter" ? milliseconds(40) : milliseconds(80));
    }
    EXPECT_THAT(record->order, ::testing::Contains("task"));
    EXPECT_THAT(timers, ::testing::ElementsAre("shorter", "short"));
}

}  // namespace
}  // namespace orvanta::shell
