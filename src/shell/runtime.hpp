#pragma once
// The worker runtime of the long commands and the start-up task. Created on
// its first use, with one worker per hardware thread, and one timer thread
// that keeps the deadlines of delayed tasks, so that no worker waits for time
// to pass.
#include <chrono>
#include <functional>

namespace orvanta::shell {

void spawn_task(std::function<void()> task);

// Runs `task` on a worker once `delay` has passed.
void spawn_after(std::chrono::milliseconds delay, std::function<void()> task);

}  // namespace orvanta::shell
