// Delayed tasks of the worker runtime: never early, in deadline order, and a
// short delay asked for later is not held behind a long one.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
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

TEST(RuntimeTimers, RunNoSoonerThanAskedAndNotBehindALaterDeadline) {
    // Shared: the long timer fires after the test has ended.
    auto record = std::make_shared<Record>();
    const auto asked = steady_clock::now();
    spawn_after(seconds(30), [record, asked] { record->add("long", asked); });
    spawn_after(milliseconds(80), [record, asked] { record->add("short", asked); });
    spawn_after(milliseconds(40), [record, asked] { record->add("shorter", asked); });
    spawn_task([record, asked] { record->add("task", asked); });
    ASSERT_TRUE(record->wait_for_count(3));
    std::lock_guard lock(record->mutex);
    EXPECT_THAT(record->order, ::testing::ElementsAre("task", "shorter", "short"));
    EXPECT_GE(record->after[1], milliseconds(40));
    EXPECT_GE(record->after[2], milliseconds(80));
}

}  // namespace
}  // namespace orvanta::shell
