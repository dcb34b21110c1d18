// check_for_updates through the dispatcher: it runs on the executor, asks
// the service with time limits, and always answers an object.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "commands/dispatcher.hpp"
#include "commands/fakes.hpp"
#include "update_check/fake_http.hpp"

namespace orvanta::commands {
namespace {

using orvanta::testing::answer;
using orvanta::testing::FakeHttp;

std::shared_ptr<fakes::ReplyLog> check(fakes::FakeApp& app) {
    auto [reply, log] = fakes::make_reply();
    dispatch_call(app.ctx, "check_for_updates", "{}", std::move(reply));
    EXPECT_EQ(log->count(), 0u) << "answered before the worker ran";
    app.executor.run_all();
    return log;
}

TEST(CheckForUpdatesCommand, AnswersWhatTheServiceSaid) {
    const struct {
        Result<HttpResponse> response;
        const char* reply;
    } cases[] = {
        {answer(200, R"({"appVersion": "1.2.0"})"),
         R"({"currentVersion":"1.1.101","downloadUrl":"http://127.0.0.1:9/download","latestVersion":"1.2.0",)"
         R"("status":"update_available"})"},
        {answer(200, R"({"appVersion": "1.1.101.0"})"),
         R"({"currentVersion":"1.1.101","downloadUrl":"http://127.0.0.1:9/download","latestVersion":"1.1.101.0",)"
         R"("status":"up_to_date"})"},
        {answer(404, R"({"appVersion": "9.9.9"})"), R"({"currentVersion":"1.1.101","status":"unavailable"})"},
        {answer(200, "<html></html>"), R"({"currentVersion":"1.1.101","status":"unavailable"})"},
        {make_error("Connection refused"), R"({"currentVersion":"1.1.101","status":"unavailable"})"},
    };
    for (const auto& c : cases) {
        fakes::FakeApp app;
        app.state.api_base_url = "http://127.0.0.1:9";
        auto http = std::make_shared<FakeHttp>(c.response);
        app.state.http_client = http;
        EXPECT_TRUE(check(app)->resolved_with(c.reply)) << c.reply;
        ASSERT_EQ(http->urls, (std::vector<std::string>{"http://127.0.0.1:9/api/app/version"}));
        // A stalled service must not hold the answer for ever.
        EXPECT_EQ(http->last_limits.connect, std::chrono::seconds(5));
        EXPECT_EQ(http->last_limits.total, std::chrono::seconds(15));
    }
}

TEST(CheckForUpdatesCommand, WithoutAClientTheServiceIsUnavailable) {
    fakes::FakeApp app;
    EXPECT_TRUE(check(app)->resolved_with(R"({"currentVersion":"1.1.101","status":"unavailable"})"));
}

}  // namespace
}  // namespace orvanta::commands
