#pragma once
#include <string>

namespace orvanta {

// Reports the text to the crash-report service, writes it to standard error
// and ends the process abnormally, without unwinding.
[[noreturn]] void fatal_stop(const std::string& text);

}  // namespace orvanta
