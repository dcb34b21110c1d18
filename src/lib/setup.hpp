#pragma once
#include "util/result.hpp"

namespace orvanta {

// Runs once on the main thread when the loop is ready; an error is fatal.
Status setup_app();

}  // namespace orvanta
