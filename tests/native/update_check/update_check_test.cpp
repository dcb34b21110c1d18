#include "update_check/update_check.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_http.hpp"
#include "update_check/api_base_url.hpp"
#include "update_check/latest_version.hpp"

namespace orvanta::update_check {
namespace {

using orvanta::testing::answer;
using orvanta::testing::FakeHttp;

constexpr const char* kRunning = "1.1.101";
constexpr const char* kBase = "http://127.0.0.1:9";

std::string reply_text(const nlohmann::json& reply) { return reply.dump(); }

// The outcome of a request the fake answers at once.
std::optional<std::string> fetched(HttpPort& http, std::string_view base) {
    std::optional<std::optional<std::string>> got;
    fetch_latest_version(http, base, [&](std::optional<std::string> version) { got = std::move(version); });
    EXPECT_TRUE(got.has_value()) << "no outcome";
    return got ? *got : std::nullopt;
}

nlohmann::json answer_of(HttpPort* http, std::string_view base) {
    nlohmann::json got;
    check_for_updates_answer(http, base, kRunning, [&](nlohmann::json answer) { got = std::move(answer); });
    return got;
}

nlohmann::json task_answer(const AppState* state) {
    nlohmann::json got;
    check_for_updates_task(state, kRunning, [&](nlohmann::json answer) { got = std::move(answer); });
    return got;
}

TEST(LatestVersionResponse, ReadsAppVersionFromAnObject) {
    struct Case {
        const char* body;
        std::optional<std::string> version;
    };
    const Case cases[] = {
        {R"({"appVersion":"1.2.0"})", "1.2.0"},
        {" \n{\"appVersion\" : \"1.2.0\"}\r\n\t", "1.2.0"},
        {R"({"name":"x","appVersion":" 1.2 ","appVersionOld":1,"extra":{"appVersion":5}})", " 1.2 "},
        {R"({"appVersion":"caf\u00e9"})", "caf\xC3\xA9"},
        {R"({"appVersion":""})", ""},
        {R"({"appVersion":"1.2.0","appVersion":"1.3.0"})", std::nullopt},
        {R"({"appVersion":"1.2.0","appVersion":7})", std::nullopt},
        {R"({"appVersion":1.2})", std::nullopt},
        {R"({"appVersion":null})", std::nullopt},
        {R"({"appVersion":["1.2"]})", std::nullopt},
        {R"({"appVersion":{"v":"1.2"}})", std::nullopt},
        {R"({"version":"1.2.0"})", std::nullopt},
        {R"({})", std::nullopt},
        {R"(["1.2.0"])", std::nullopt},
        {R"("1.2.0")", std::nullopt},
        {R"({"appVersion":"1.2.0"} x)", std::nullopt},
        {R"({"appVersion":"1.2.0"}{})", std::nullopt},
        {"\xEF\xBB\xBF{\"appVersion\":\"1.2.0\"}", std::nullopt},
        {"<!DOCTYPE html><html><body>Not here</body></html>", std::nullopt},
        {"", std::nullopt},
        {"{\"appVersion\":\"\xFF\"}", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_latest_version_response(c.body), c.version) << c.body;
    // No version of ours is that long; a huge text must not travel on.
    const std::string longest(kMaxVersionTextBytes, '1');
    EXPECT_EQ(parse_latest_version_response(R"({"appVersion":")" + longest + "\"}"), longest);
    EXPECT_EQ(parse_latest_version_response(R"({"appVersion":")" + longest + "1\"}"), std::nullopt);
}

TEST(FetchLatestVersion, AsksTheServiceWithBoundedTimeouts) {
    FakeHttp http(answer(200, R"({"appVersion":"1.2.0"})"));
    EXPECT_EQ(fetched(http, kBase), "1.2.0");
    ASSERT_EQ(http.urls.size(), 1u);
    EXPECT_EQ(http.urls[0], "http://127.0.0.1:9/api/app/version");
    EXPECT_EQ(http.last_limits.connect, std::chrono::seconds(5));
    EXPECT_EQ(http.last_limits.total, std::chrono::seconds(15));
    EXPECT_EQ(http.last_limits.max_body_bytes, 64u * 1024);
}

TEST(FetchLatestVersion, OnlyA2xxAnswerCounts) {
    const std::string body = R"({"appVersion":"1.2.0"})";
    for (const long status : {200L, 203L, 299L}) {
        FakeHttp http(answer(status, body));
        EXPECT_EQ(fetched(http, kBase), "1.2.0") << status;
    }
    for (const long status : {199L, 300L, 304L, 404L, 500L}) {
        FakeHttp http(answer(status, body));
        EXPECT_EQ(fetched(http, kBase), std::nullopt) << status;
    }
    FakeHttp unreachable(make_error("Could not resolve host: orvanta.invalid"));
    EXPECT_EQ(fetched(unreachable, kBase), std::nullopt);
}

TEST(ApiBaseUrl, IsUsedExactlyAsGiven) {
    FakeHttp http(answer(200, R"({"appVersion":"1.2.0"})"));
    const auto reply = answer_of(&http, "http://stub/");
    EXPECT_EQ(http.urls.at(0), "http://stub//api/app/version");
    EXPECT_EQ(reply.at("downloadUrl"), "http://stub//download");

    EXPECT_EQ(resolve_api_base_url("http://stub/"), "http://stub/");
    EXPECT_EQ(resolve_api_base_url(" http://stub "), " http://stub ");
    EXPECT_EQ(resolve_api_base_url(""), "");
    EXPECT_EQ(resolve_api_base_url(nullptr), builtin_service_origin());
    EXPECT_EQ(resolve_api_base_url("http://stub/\xFF"), builtin_service_origin());
    EXPECT_EQ(resolve_api_base_url("http://\xED\xA0\x80"), builtin_service_origin());  // a lone surrogate
    EXPECT_EQ(builtin_service_origin(), "https://orvanta.invalid");
}

TEST(CheckForUpdatesAnswer, HasTheExactReplyBytes) {
    struct Case {
        Result<HttpResponse> response;
        const char* reply;
    };
    const Case cases[] = {
        {answer(200, R"({"appVersion":"1.2.0"})"),
         R"({"currentVersion":"1.1.101","downloadUrl":"http://127.0.0.1:9/download","latestVersion":"1.2.0","status":"update_available"})"},
        {answer(200, R"({"appVersion":"1.1.101.0"})"),
         R"({"currentVersion":"1.1.101","downloadUrl":"http://127.0.0.1:9/download","latestVersion":"1.1.101.0","status":"up_to_date"})"},
        {answer(200, R"({"appVersion":"x\"y"})"),
         R"({"currentVersion":"1.1.101","downloadUrl":"http://127.0.0.1:9/download","latestVersion":"x\"y","status":"update_available"})"},
        {answer(404, R"({"appVersion":"1.2.0"})"), R"({"currentVersion":"1.1.101","status":"unavailable"})"},
        {answer(500, ""), R"({"currentVersion":"1.1.101","status":"unavailable"})"},
        {answer(200, "<html>maintenance</html>"), R"({"currentVersion":"1.1.101","status":"unavailable"})"},
        {answer(200, R"({"latest":"1.2.0"})"), R"({"currentVersion":"1.1.101","status":"unavailable"})"},
        {make_error("Operation timed out after 15000 milliseconds"),
         R"({"currentVersion":"1.1.101","status":"unavailable"})"},
    };
    for (const auto& c : cases) {
        FakeHttp http(c.response);
        EXPECT_EQ(reply_text(answer_of(&http, kBase)), c.reply);
    }
}

TEST(CheckForUpdatesTask, ReadsClientAndBaseFromTheState) {
    AppState state;
    state.api_base_url = kBase;
    auto http = std::make_shared<FakeHttp>(answer(200, R"({"appVersion":"1.1.100"})"));
    state.http_client = http;
    EXPECT_EQ(task_answer(&state).at("status"), "up_to_date");
    EXPECT_EQ(http->urls.at(0), "http://127.0.0.1:9/api/app/version");
    EXPECT_EQ(reply_text(task_answer(nullptr)),
              R"({"currentVersion":"1.1.101","status":"unavailable"})");
}

class StartupChecks : public ::testing::Test {
protected:
    StartupCheckPorts ports() {
        StartupCheckPorts p;
        p.after = [this](std::chrono::milliseconds d, std::function<void()> then) {
            log.push_back("after " + std::to_string(d.count()));
            then();
        };
        p.find_state = [this]() -> const AppState* {
            log.push_back("find_state");
            return state_present ? &state : nullptr;
        };
        p.emit_update_available = [this](const nlohmann::json& payload) { log.push_back("emit " + payload.dump()); };
        p.broadcast_settings = [this] { log.push_back("broadcast"); };
        return p;
    }
    std::shared_ptr<FakeHttp> serve(Result<HttpResponse> response) {
        auto http = std::make_shared<FakeHttp>(std::move(response));
        state.http_client = http;
        state.api_base_url = kBase;
        return http;
    }

    AppState state;
    bool state_present = true;
    std::vector<std::string> log;
};

TEST_F(StartupChecks, AnnouncesANewerVersionThenBroadcasts) {
    serve(answer(200, R"({"appVersion":"1.2.0"})"));
    startup_checks(ports(), kRunning);
    EXPECT_THAT(log, ::testing::ElementsAre(
                         "after 500", "find_state",
                         R"(emit {"currentVersion":"1.1.101","downloadUrl":"http://127.0.0.1:9/download","latestVersion":"1.2.0"})",
                         "broadcast"));
}

TEST_F(StartupChecks, BroadcastsWithoutAnnouncingWhenNothingNewer) {
    const Result<HttpResponse> responses[] = {answer(200, R"({"appVersion":"1.1.101"})"), answer(500, "oops"),
                                              make_error("Couldn't connect to server")};
    for (const auto& response : responses) {
        log.clear();
        serve(response);
        startup_checks(ports(), kRunning);
        EXPECT_THAT(log, ::testing::ElementsAre("after 500", "find_state", "broadcast"));
    }
}

TEST_F(StartupChecks, TheBroadcastWaitsForTheRequestToEnd) {
    auto http = serve(answer(200, R"({"appVersion":"1.2.0"})"));
    http->hold = true;
    startup_checks(ports(), kRunning);
    EXPECT_THAT(log, ::testing::ElementsAre("after 500", "find_state"));
    http->release();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[3], "broadcast");
}

TEST_F(StartupChecks, EndsQuietlyWithoutState) {
    state_present = false;
    startup_checks(ports(), kRunning);
    EXPECT_THAT(log, ::testing::ElementsAre("after 500", "find_state"));
}

}  // namespace
}  // namespace orvanta::update_check
