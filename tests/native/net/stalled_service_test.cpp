// The version request shares the worker pool with screenshots: requests to a
// service that never answers must leave every worker free for the next
// camera click.
#include <glib.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "lib/app_state.hpp"
#include "loopback_server.hpp"
#include "net_test_env.hpp"
#include "shell/net/curl_http.hpp"
#include "shell/runtime.hpp"
#include "update_check/update_check.hpp"

namespace orvanta::net {
namespace {

using orvanta::testing::LoopbackServer;

// Turns the default main loop, which drives the requests, until `done` holds
// or the time is up.
template <class F>
bool turn_loop_until(F done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(StalledService, VersionRequestsLeaveTheWorkersFreeForAScreenshot) {
    orvanta::testing::prepare_net_process();
    LoopbackServer service({200, "", true});
    std::atomic<int> finished{0}, answered{0};
    AppState state;
    auto client = CurlHttpClient::create();
    ASSERT_TRUE(client.ok()) << client.error();
    state.http_client = *client;
    state.api_base_url = service.origin();

    // More requests than the pool has workers, each run as check_for_updates runs.
    const int requests = static_cast<int>(std::max(2u, std::thread::hardware_concurrency())) + 1;
    for (int i = 0; i < requests; ++i) {
        shell::spawn_task([&] {
            update_check::check_for_updates_task(&state, "1.1.101", [&](nlohmann::json) { ++answered; });
            ++finished;
        });
    }
    // `state` goes away with this test, however it ends: every task must be
    // done with it first.
    struct TasksDone {
        std::atomic<int>& finished;
        int count;
        ~TasksDone() { EXPECT_TRUE(turn_loop_until([&] { return finished == count; }, std::chrono::seconds(30))); }
    } tasks_done{finished, requests};
    ASSERT_TRUE(turn_loop_until([&] { return !service.requests().empty(); }, std::chrono::seconds(20)));

    std::atomic<bool> screenshot_ran{false};
    std::atomic<int> answered_before_screenshot{-1};
    shell::spawn_task([&] {
        answered_before_screenshot = answered.load();
        screenshot_ran = true;
    });
    ASSERT_TRUE(turn_loop_until([&] { return screenshot_ran.load(); }, std::chrono::seconds(30)));
    EXPECT_EQ(answered_before_screenshot, 0) << "the screenshot waited for a version request to give up";
    EXPECT_EQ(service.requests().size(), 1u) << "the service answers nobody";
}

}  // namespace
}  // namespace orvanta::net
