// libcurl is loaded by the first request, not at start. Each case runs in a
// fresh process (gtest's "threadsafe" death-test style starts this binary
// again), where nothing has loaded libcurl yet, and ends with exit code 0 when
// everything held; otherwise it says on standard error what did not.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "loopback_server.hpp"
#include "shell/net/crash_record.hpp"
#include "shell/net/crash_report.hpp"
#include "shell/net/curl_http.hpp"

namespace orvanta::net {
namespace {

using orvanta::testing::LoopbackServer;

bool libcurl_mapped() {
    std::ifstream maps("/proc/self/maps");
    const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    return text.find("libcurl") != std::string::npos;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::fflush(stderr);
    ::_exit(1);
}

void without_proxies() {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(name);
}

// Runs `body` in a child of this process and gives its wait status.
template <class Body>
int in_child(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

void first_requests_at_once() {
    without_proxies();
    if (libcurl_mapped()) fail("libcurl was loaded before any request");
    auto client = CurlHttpClient::create();
    if (!client.ok()) fail("the client could not be made");
    if (libcurl_mapped()) fail("making the client loaded libcurl");

    // Whichever thread comes first loads it; the others wait and then go on.
    LoopbackServer server({200, "{\"appVersion\":\"2.0.0\"}"});
    const HttpLimits limits{std::chrono::milliseconds(5000), std::chrono::milliseconds(10000)};
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            auto response = http_post(server.origin() + "/first", {}, "ping", limits);
            if (response.ok() && response->status == 200 && response->body == "{\"appVersion\":\"2.0.0\"}") ++answered;
        });
    }
    for (auto& thread : threads) thread.join();
    if (answered != 4) fail("not every first request was answered");
    if (!libcurl_mapped()) fail("libcurl is not loaded after the requests");
    ::_exit(0);
}

void crash_reports_without_libcurl_loaded() {
    without_proxies();
    if (libcurl_mapped()) fail("libcurl was loaded before the crash client started");
    const auto folder = std::filesystem::path(::testing::TempDir()) / ("curl-loading-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    const auto record_path = folder / ("crash-1700000001-1" + std::string(kCrashRecordSuffix));
    {
        std::ofstream record(record_path);
        record << kCrashRecordMagic << "\nsignal 11\ncode 1\ntime 1700000001\nrelease orvanta@9.9.9\nend\n";
    }
    LoopbackServer service({200, "{}"});
    CrashOptions options;
    options.dsn = fmt::format("http://pub@127.0.0.1:{}/42", service.port());
    options.release = ReleaseInfo{"orvanta@9.9.9", "production"};
    options.record_folder = folder;

    // The record of an earlier crash goes out from the start-up sender.
    const int started = in_child([&] {
        if (!init_crash_reporting(options).ok()) ::_exit(3);
        for (int i = 0; i < 2000 && std::filesystem::exists(record_path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::_exit(std::filesystem::exists(record_path) ? 1 : 0);
    });
    if (!WIFEXITED(started) || WEXITSTATUS(started) != 0) fail("the record was not sent and removed at start");
    // A fatal stop sends its own report before the process ends.
    const int stopped = in_child([&] {
        if (!init_crash_reporting(options).ok()) ::_exit(3);
        fatal("stopped before any request");
    });
    if (!WIFSIGNALED(stopped) || WTERMSIG(stopped) != SIGABRT) fail("the fatal stop did not end by SIGABRT");

    const auto seen = service.wait_for(2);
    std::filesystem::remove_all(folder);
    if (seen.size() != 2) fail("the service did not get both reports");
    if (seen[0].body.find("\"type\":\"SIGSEGV\"") == std::string::npos) fail("the first report is not the recorded crash");
    if (seen[1].body.find("stopped before any request") == std::string::npos) fail("the second report is not the fatal stop");
    ::_exit(0);
}

class CurlLoading : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CurlLoading, FirstRequestsLoadItAndAllGetTheirAnswersWhenSeveralComeAtOnce) {
    EXPECT_EXIT(first_requests_at_once(), ::testing::ExitedWithCode(0), "");
}

TEST_F(CurlLoading, CrashReportsGoOutFromAProcessThatHadNotLoadedIt) {
    EXPECT_EXIT(crash_reports_without_libcurl_loaded(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orvanta::net
