#pragma once
// libcurl's process-wide set-up, done once before any thread exists.
#include "util/result.hpp"

namespace orvanta::net {

// Initialises libcurl for the whole process. Call it first thing in main,
// before any thread exists: curl's global set-up is not thread-safe. Later
// calls return the first call's outcome.
Status global_init();

}  // namespace orvanta::net
