#pragma once
// The camera button's command. The overlay hides its toolbar and answers once
// a frame without it is on the screen; the picture is taken after that
// answer, never sooner than kShortestHide after the hide and at the latest
// kLongestHide after it. Nothing sleeps meanwhile: the waits are timers of
// the executor, and a screenshot asked for while another runs waits for its
// turn in a queue.
#include <chrono>

#include "commands/ports.hpp"
#include "commands/reply.hpp"

namespace orvanta::commands {

inline constexpr std::chrono::milliseconds kShortestHide{100};
inline constexpr std::chrono::milliseconds kLongestHide{1000};

// Runs on a worker; answers {filepath, success} or {error, success: false},
// or rejects with a settings error or the error of sending the hide. A
// capture without the overlay's answer is logged on standard error.
void take_screenshot(CommandContext& ctx, ReplyChannel reply);

}  // namespace orvanta::commands
