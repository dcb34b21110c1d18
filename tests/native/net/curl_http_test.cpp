#include "shell/net/curl_http.hpp"

#include <glib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "loopback_server.hpp"
#include "update_check/update_check.hpp"
#include "net_test_env.hpp"

namespace orvanta::net {
namespace {

using orvanta::testing::LoopbackServer;
using ::testing::HasSubstr;

constexpr HttpLimits kShort{std::chrono::milliseconds(2000), std::chrono::milliseconds(3000)};

// Runs the default main loop, whose requests these clients drive, until
// `finished` holds.
template <class F>
void run_loop_until(F finished) {
    while (!finished()) g_main_context_iteration(nullptr, TRUE);
}

Result<HttpResponse> fetch(HttpPort& http, const std::string& url, const HttpLimits& limits) {
    std::optional<Result<HttpResponse>> got;
    http.get(url, limits, [&](Result<HttpResponse> response) { got.emplace(std::move(response)); });
    run_loop_until([&] { return got.has_value(); });
    return std::move(*got);
}

class CurlHttp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orvanta::testing::prepare_net_process(); }

    std::shared_ptr<CurlHttpClient> client() {
        auto made = CurlHttpClient::create();
        EXPECT_TRUE(made.ok());
        return made.ok() ? *made : nullptr;
    }
};

TEST_F(CurlHttp, GetReturnsStatusAndBodyOfAnyAnswer) {
    const auto http = client();
    for (const int status : {200, 404, 500}) {
        LoopbackServer server({status, fmt::format("body {}", status)});
        const auto response = fetch(*http, server.origin() + "/api/app/version", kShort);
        ASSERT_TRUE(response.ok()) << response.error();
        EXPECT_EQ(response->status, status);
        EXPECT_EQ(response->body, fmt::format("body {}", status));
        const auto seen = server.requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "GET");
        EXPECT_EQ(seen[0].target, "/api/app/version");
        EXPECT_EQ(seen[0].headers.count("user-agent"), 0u);
    }
}

TEST_F(CurlHttp, ConnectionFailureIsAnErrorText) {
    const auto response = fetch(*client(), fmt::format("http://127.0.0.1:{}/x", orvanta::testing::unused_port()), kShort);
    ASSERT_FALSE(response.ok());
    EXPECT_THAT(response.error(), HasSubstr("onnect"));
}

TEST_F(CurlHttp, StalledServerIsCutOffByTheTotalTimeout) {
    LoopbackServer server({200, "", true});
    const auto response =
        fetch(*client(), server.origin() + "/slow", {std::chrono::milliseconds(2000), std::chrono::milliseconds(300)});
    ASSERT_FALSE(response.ok());
    EXPECT_THAT(response.error(), HasSubstr("timed out"));
}

TEST_F(CurlHttp, AnAnswerOverTheBodyLimitIsAnError) {
    const HttpLimits limits{std::chrono::milliseconds(2000), std::chrono::milliseconds(10000), 64 * 1024};
    const auto http = client();
    LoopbackServer at_limit({200, std::string(64 * 1024, 'x')});
    const auto fits = fetch(*http, at_limit.origin() + "/", limits);
    ASSERT_TRUE(fits.ok()) << fits.error();
    EXPECT_EQ(fits->body.size(), 64u * 1024);

    LoopbackServer announced({200, std::string(64 * 1024 + 1, 'x')});
    const auto too_long = fetch(*http, announced.origin() + "/", limits);
    ASSERT_FALSE(too_long.ok());
    EXPECT_EQ(too_long.error(), "the answer is larger than 65536 bytes");

    // Without a length, the transfer stops as soon as the limit is passed,
    // long before the total time limit.
    LoopbackServer endless({200, std::string(4096, 'x'), false, true});
    const auto started = std::chrono::steady_clock::now();
    const auto streamed = fetch(*http, endless.origin() + "/", limits);
    ASSERT_FALSE(streamed.ok());
    EXPECT_EQ(streamed.error(), "the answer is larger than 65536 bytes");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// The start-up check and check_for_updates share the version request: a
// loopback service whose answer is far larger than a version answer is no
// answer for either.
TEST_F(CurlHttp, AHugeVersionAnswerIsNoAnswer) {
    const std::string huge = R"({"appVersion":"9.0.0","pad":")" + std::string(1024 * 1024, 'x') + "\"}";
    LoopbackServer service({200, huge});
    const auto http = client();
    std::optional<nlohmann::json> answer;
    update_check::check_for_updates_answer(http.get(), service.origin(), "1.1.101",
                                           [&](nlohmann::json reply) { answer = std::move(reply); });
    run_loop_until([&] { return answer.has_value(); });
    EXPECT_EQ(*answer, (nlohmann::json{{"currentVersion", "1.1.101"}, {"status", "unavailable"}}));

    AppState state;
    state.http_client = http;
    state.api_base_url = service.origin();
    int announced = 0, broadcasts = 0;
    update_check::startup_checks({[](std::chrono::milliseconds, std::function<void()> then) { then(); },
                                  [&] { return &state; },
                                  [&](const nlohmann::json&) { ++announced; }, [&] { ++broadcasts; }},
                                 "1.1.101");
    run_loop_until([&] { return broadcasts > 0; });
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(broadcasts, 1);
    EXPECT_EQ(service.requests().size(), 2u);
}

TEST_F(CurlHttp, OnlyHttpAndHttpsAreFetched) {
    const auto response = fetch(*client(), "file:///etc/hostname", kShort);
    ASSERT_FALSE(response.ok());
    EXPECT_THAT(response.error(), HasSubstr("file"));
}

TEST_F(CurlHttp, LowerCaseProxyVariableIsHonoured) {
    LoopbackServer proxy({200, "via proxy"});
    ::setenv("http_proxy", proxy.origin().c_str(), 1);
    const auto response = fetch(*client(), "http://orvanta.invalid/api/app/version", kShort);
    ::unsetenv("http_proxy");
    ASSERT_TRUE(response.ok()) << response.error();
    EXPECT_EQ(response->body, "via proxy");
    EXPECT_EQ(proxy.requests().at(0).target, "http://orvanta.invalid/api/app/version");
}

TEST_F(CurlHttp, PostSendsHeadersAndBody) {
    LoopbackServer server({200, "{}"});
    const auto response = http_post(server.origin() + "/api/1/envelope/", {"X-Test: yes", "Content-Type: text/plain"},
                                    std::string("a\0b", 3), kShort);
    ASSERT_TRUE(response.ok()) << response.error();
    const auto seen = server.requests().at(0);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.headers.at("x-test"), "yes");
    EXPECT_EQ(seen.body, std::string("a\0b", 3));
}

}  // namespace
}  // namespace orvanta::net
