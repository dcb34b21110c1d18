#pragma once

namespace orvanta {

// The program's main function: starts crash reporting, builds the context,
// hands everything to the shell and runs its loop. Never returns normally.
[[noreturn]] void run_app();
int app_main();

}  // namespace orvanta
