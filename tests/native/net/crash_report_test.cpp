// The crash client ends processes, so every case runs in a forked child and
// the parent looks at how it ended, what it printed, what reached a loopback
// crash service and what was left in the record folder.
#include "shell/net/crash_report.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "loopback_server.hpp"
#include "net_test_env.hpp"
#include "shell/net/crash_record.hpp"

namespace orvanta::net {
namespace {

using orvanta::testing::LoopbackServer;
using ::testing::HasSubstr;

struct ChildEnd {
    int status = 0;
    std::string stderr_text;
};

template <class Body>
ChildEnd run_child(Body body) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_fds[1], STDERR_FILENO);
        body();
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    ChildEnd end;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char buffer[1024];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{pipe_fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        end.stderr_text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_fds[0]);
    if (std::chrono::steady_clock::now() >= deadline) ::kill(pid, SIGKILL);
    ::waitpid(pid, &end.status, 0);
    return end;
}

bool killed_by(const ChildEnd& end, int signal) { return WIFSIGNALED(end.status) && WTERMSIG(end.status) == signal; }

class CrashReporting : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orvanta::testing::prepare_net_process(); }

    void SetUp() override {
        folder = std::filesystem::path(::testing::TempDir()) / ("crash-test-" + new_event_id());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    CrashOptions options(const std::string& dsn) const {
        CrashOptions o;
        o.dsn = dsn;
        o.release = ReleaseInfo{"orvanta@9.9.9", "production"};
        o.record_folder = folder;
        return o;
    }
    static std::string dsn_for(const LoopbackServer& server) {
        return fmt::format("http://pub@127.0.0.1:{}/42", server.port());
    }
    // A service nobody answers at: the start-up sender must not matter.
    static std::string silent_dsn() {
        return fmt::format("http://pub@127.0.0.1:{}/42", orvanta::testing::unused_port());
    }

    std::vector<std::filesystem::path> records() const {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().extension() == kCrashRecordSuffix) found.push_back(entry.path());
        return found;
    }

    static std::string read_file(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
};

TEST_F(CrashReporting, BuildSettingsNameThisRelease) {
    const auto built = crash_options_from_build();
    EXPECT_EQ(built.release.release, "orvanta@1.1.101");
    EXPECT_EQ(built.release.environment, "production");
    EXPECT_TRUE(built.record_folder.empty());
}

TEST_F(CrashReporting, MalformedDsnIsAnErrorForTheCaller) {
    const auto status = init_crash_reporting(options("https://example.com/42"));
    ASSERT_FALSE(status.ok());
    EXPECT_THAT(status.error(), HasSubstr("invalid crash-report DSN"));
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(CrashReporting, SignalCrashIsRecordedThenEndsByTheSameSignal) {
    struct Case {
        int signal;
        void (*crash)();
    };
    const Case cases[] = {
        {SIGSEGV, [] { ::raise(SIGSEGV); }},
        {SIGSEGV, [] { *reinterpret_cast<volatile int*>(16) = 1; }},  // a real fault
        {SIGBUS, [] { ::raise(SIGBUS); }},
        {SIGILL, [] { ::raise(SIGILL); }},
        {SIGFPE, [] { ::raise(SIGFPE); }},
        {SIGABRT, [] { std::abort(); }},
    };
    for (const auto& c : cases) {
        const auto end = run_child([&] {
            if (!init_crash_reporting(options(silent_dsn())).ok()) ::_exit(3);
            c.crash();
        });
        EXPECT_TRUE(killed_by(end, c.signal)) << c.signal << " status " << end.status;
        EXPECT_THAT(end.stderr_text, HasSubstr(fmt::format("fatal signal {}\n", signal_name(c.signal))));
        const auto found = records();
        ASSERT_EQ(found.size(), 1u) << c.signal;
        const auto record = parse_crash_record(read_file(found[0]));
        ASSERT_TRUE(record.ok()) << record.error();
        EXPECT_EQ(record->signal, c.signal);
        EXPECT_EQ(record->release, "orvanta@9.9.9");
        EXPECT_GT(record->time, 1700000000);
        std::filesystem::remove(found[0]);
    }
}

TEST_F(CrashReporting, RecordIsSentAndRemovedAtTheNextStart) {
    const auto crashed = run_child([&] {
        if (!init_crash_reporting(options(silent_dsn())).ok()) ::_exit(3);
        ::raise(SIGSEGV);
    });
    ASSERT_TRUE(killed_by(crashed, SIGSEGV));
    ASSERT_EQ(records().size(), 1u);

    LoopbackServer service({200, "{}"});
    const auto next = run_child([&] {
        if (!init_crash_reporting(options(dsn_for(service))).ok()) ::_exit(3);
        // The sending runs beside start-up; wait for it here, within a limit.
        for (int i = 0; i < 2000 && !records().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::_exit(records().empty() ? 0 : 1);
    });
    EXPECT_TRUE(WIFEXITED(next.status) && WEXITSTATUS(next.status) == 0) << next.stderr_text;
    const auto seen = service.wait_for(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/api/42/envelope/");
    EXPECT_THAT(seen[0].headers.at("x-sentry-auth"), HasSubstr("sentry_key=pub"));
    EXPECT_EQ(seen[0].headers.at("content-type"), "application/x-sentry-envelope");
    EXPECT_THAT(seen[0].body, HasSubstr(R"("type":"SIGSEGV")"));
    EXPECT_THAT(seen[0].body, HasSubstr(R"("release":"orvanta@9.9.9")"));
}

TEST_F(CrashReporting, FailedBuildSendsErrorThenFatalAndAborts) {
    LoopbackServer service({200, "{}"});
    const auto end = run_child([&] {
        if (!init_crash_reporting(options(dsn_for(service))).ok()) ::_exit(3);
        report_error("no context", {"context thread failed", "out of memory"});
        fatal("error while running Orvanta: no context");
    });
    EXPECT_TRUE(killed_by(end, SIGABRT)) << end.status;
    EXPECT_EQ(end.stderr_text, "error while running Orvanta: no context\n");
    EXPECT_TRUE(records().empty()) << "the abort of a reported stop must not be recorded again";

    const auto seen = service.wait_for(2);
    ASSERT_EQ(seen.size(), 2u);
    const auto event_of = [](const std::string& envelope) {
        return nlohmann::json::parse(envelope.substr(envelope.find('\n', envelope.find('\n') + 1) + 1));
    };
    const auto error = event_of(seen[0].body);
    EXPECT_EQ(error.at("level"), "error");
    const auto& chain = error.at("exception").at("values");
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0].at("value"), "out of memory");
    EXPECT_EQ(chain[1].at("value"), "context thread failed");
    EXPECT_EQ(chain[2].at("value"), "no context");

    const auto stop = event_of(seen[1].body);
    EXPECT_EQ(stop.at("level"), "fatal");
    EXPECT_EQ(stop.at("release"), "orvanta@9.9.9");
    EXPECT_EQ(stop.at("exception").at("values").at(0).at("value"), "error while running Orvanta: no context");
}

TEST_F(CrashReporting, UncaughtExceptionOnAnyThreadIsAFatalStop) {
    LoopbackServer service({200, "{}"});
    const auto end = run_child([&] {
        if (!init_crash_reporting(options(dsn_for(service))).ok()) ::_exit(3);
        std::thread([] { throw std::runtime_error("worker broke"); }).join();
    });
    EXPECT_TRUE(killed_by(end, SIGABRT)) << end.status;
    EXPECT_EQ(end.stderr_text, "uncaught exception: worker broke\n");
    const auto seen = service.wait_for(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_THAT(seen[0].body, HasSubstr("uncaught exception: worker broke"));
}

TEST_F(CrashReporting, WithoutDsnNothingIsRecordedButFatalStillPrintsAndAborts) {
    const auto stopped = run_child([&] {
        if (!init_crash_reporting(options("")).ok()) ::_exit(3);
        fatal("off but loud");
    });
    EXPECT_TRUE(killed_by(stopped, SIGABRT)) << stopped.status;
    EXPECT_EQ(stopped.stderr_text, "off but loud\n");

    const auto crashed = run_child([&] {
        if (!init_crash_reporting(options("")).ok()) ::_exit(3);
        ::raise(SIGSEGV);
    });
    EXPECT_FALSE(WIFEXITED(crashed.status) && WEXITSTATUS(crashed.status) == 0);
    EXPECT_THAT(crashed.stderr_text, ::testing::Not(HasSubstr("fatal signal")));
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace orvanta::net
