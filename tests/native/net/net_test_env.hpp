#pragma once
// Process set-up every net test needs: curl initialised once, and no proxy
// from the caller's environment between us and the loopback servers.
#include <cstdlib>

#include <gtest/gtest.h>

#include "shell/net/global_init.hpp"

namespace orvanta::testing {

inline void prepare_net_process() {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(name);
    ASSERT_TRUE(net::global_init().ok());
}

}  // namespace orvanta::testing
