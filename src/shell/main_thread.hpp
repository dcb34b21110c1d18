#pragma once
// Work asked for off the main (GTK) thread is carried out on the main loop.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>

namespace orvanta::shell {

// Marks the calling thread as the main thread; called once before the loop.
void mark_main_thread();
bool on_main_thread();

// Queues `task` on the main loop and returns at once (also from the main
// thread: then it runs on a later loop turn).
void post_to_main(std::function<void()> task);

// Runs `task` on the main loop and waits for its result. On the main thread
// it runs at once, so a caller there never deadlocks on itself.
template <class F>
auto run_on_main_sync(F&& task) -> std::invoke_result_t<F> {
    using R = std::invoke_result_t<F>;
    if (on_main_thread()) return task();
    std::mutex mutex;
    std::condition_variable done_cv;
    bool done = false;
    if constexpr (std::is_void_v<R>) {
        post_to_main([&] {
            task();
            std::lock_guard lock(mutex);
            done = true;
            done_cv.notify_one();
        });
        std::unique_lock lock(mutex);
        done_cv.wait(lock, [&] { return done; });
    } else {
        std::optional<R> result;
        post_to_main([&] {
            R value = task();
            std::lock_guard lock(mutex);
            result.emplace(std::move(value));
            done = true;
            done_cv.notify_one();
        });
        std::unique_lock lock(mutex);
        done_cv.wait(lock, [&] { return done; });
        return std::move(*result);
    }
}

}  // namespace orvanta::shell
