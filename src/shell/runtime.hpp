#pragma once
// The worker runtime of the long commands and the start-up task. Created on
// its first use, with one worker per hardware thread.
#include <functional>

namespace orvanta::shell {

void spawn_task(std::function<void()> task);

}  // namespace orvanta::shell
