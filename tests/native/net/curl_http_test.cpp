#include "shell/net/curl_http.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "loopback_server.hpp"
#include "net_test_env.hpp"

namespace orvanta::net {
namespace {

using orvanta::testing::LoopbackServer;
using ::testing::HasSubstr;

constexpr HttpTimeouts kShort{std::chrono::milliseconds(2000), std::chrono::milliseconds(3000)};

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
        const auto response = http->get(server.origin() + "/api/app/version", kShort);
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
    const auto response = client()->get(fmt::format("http://127.0.0.1:{}/x", orvanta::testing::unused_port()), kShort);
    ASSERT_FALSE(response.ok());
    EXPECT_THAT(response.error(), HasSubstr("onnect"));
}

TEST_F(CurlHttp, StalledServerIsCutOffByTheTotalTimeout) {
    LoopbackServer server({200, "", true});
    const auto response =
        client()->get(server.origin() + "/slow", {std::chrono::milliseconds(2000), std::chrono::milliseconds(300)});
    ASSERT_FALSE(response.ok());
    EXPECT_THAT(response.error(), HasSubstr("timed out"));
}

TEST_F(CurlHttp, OnlyHttpAndHttpsAreFetched) {
    const auto response = client()->get("file:///etc/hostname", kShort);
    ASSERT_FALSE(response.ok());
    EXPECT_THAT(response.error(), HasSubstr("file"));
}

TEST_F(CurlHttp, LowerCaseProxyVariableIsHonoured) {
    LoopbackServer proxy({200, "via proxy"});
    ::setenv("http_proxy", proxy.origin().c_str(), 1);
    const auto response = client()->get("http://orvanta.invalid/api/app/version", kShort);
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
