#include "shell/net/crash_report.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

#include <fmt/format.h>

#include "shell/net/crash_record.hpp"
#include "util/crash_dsn.hpp"

#ifndef ORVANTA_CRASH_DSN
#error "ORVANTA_CRASH_DSN must be set by the build"
#endif

namespace orvanta::net {
namespace {

constexpr int kCaughtSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Set once by init, before other threads exist, and never freed: a fatal
// stop or a late sender thread may still read it while the process ends.
struct Client {
    Dsn dsn;
    ReleaseInfo release;
    EnvelopeTransport transport;
};
Client* g_client = nullptr;

// Everything the signal handler needs, formatted in advance.
char g_record_path[4096] = {};
// Written first, then renamed: a sender scanning the folder never sees half a record.
char g_record_part_path[4096 + 8] = {};
char g_record_release_line[512] = {};
std::atomic<bool> g_signal_entered{false};
std::atomic<bool> g_fatal_entered{false};
alignas(16) char g_alternate_stack[64 * 1024];

void write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void write_text(int fd, const char* text) { write_all(fd, text, std::strlen(text)); }

// Async-signal-safe decimal formatting.
void write_number(int fd, long long value) {
    char digits[24];
    int pos = sizeof digits;
    const bool negative = value < 0;
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[--pos] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) digits[--pos] = '-';
    write_all(fd, digits + pos, sizeof digits - static_cast<std::size_t>(pos));
}

const char* caught_signal_name(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGILL: return "SIGILL";
        case SIGFPE: return "SIGFPE";
        case SIGABRT: return "SIGABRT";
        default: return "signal";
    }
}

void on_crash_signal(int signal, siginfo_t* info, void*) {
    if (g_signal_entered.exchange(true)) {
        // Another thread is recording its crash and will end the process.
        for (;;) ::pause();
    }
    const int saved_errno = errno;
    write_text(STDERR_FILENO, "fatal signal ");
    write_text(STDERR_FILENO, caught_signal_name(signal));
    write_text(STDERR_FILENO, "\n");

    const int fd = ::open(g_record_part_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        write_text(fd, "orvanta crash record 1\nsignal ");
        write_number(fd, signal);
        write_text(fd, "\ncode ");
        write_number(fd, info != nullptr ? info->si_code : 0);
        write_text(fd, "\ntime ");
        write_number(fd, static_cast<long long>(now.tv_sec));
        write_text(fd, "\n");
        write_text(fd, g_record_release_line);
        write_text(fd, "end\n");
        ::close(fd);
        ::rename(g_record_part_path, g_record_path);
    }

    // Let the default action end the process: at once for a signal that was
    // sent, and on return for a fault that repeats.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    errno = saved_errno;
    ::raise(signal);
}

bool prepare_record_path(const std::filesystem::path& folder, const ReleaseInfo& release) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto path = (folder / fmt::format("crash-{}-{}{}", std::chrono::duration_cast<std::chrono::seconds>(now).count(),
                                            ::getpid(), kCrashRecordSuffix))
                          .string();
    const auto line = fmt::format("release {}\n", release.release);
    if (path.size() >= sizeof g_record_path || line.size() >= sizeof g_record_release_line ||
        release.release.find('\n') != std::string::npos)
        return false;
    std::memcpy(g_record_path, path.c_str(), path.size() + 1);
    std::memcpy(g_record_part_path, path.c_str(), path.size());
    std::memcpy(g_record_part_path + path.size(), ".part", 6);
    std::memcpy(g_record_release_line, line.c_str(), line.size() + 1);
    return true;
}

void install_signal_handlers() {
    // Lets a stack overflow on the main thread still reach the handler.
    stack_t stack{};
    stack.ss_sp = g_alternate_stack;
    stack.ss_size = sizeof g_alternate_stack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = on_crash_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : kCaughtSignals) ::sigaction(signal, &action, nullptr);
}

void on_terminate() {
    std::string text = "terminate called without an active exception";
    if (const auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            text = fmt::format("uncaught exception: {}", error.what());
        } catch (...) {
            text = "uncaught exception of an unknown type";
        }
    }
    fatal(text);
}

void send_event(const Client& client, std::string_view level, std::vector<ExceptionInfo> chain) {
    try {
        const auto now = std::chrono::system_clock::now();
        const auto event = make_event(level, std::move(chain), client.release, now, new_event_id());
        (void)client.transport(make_envelope_request(client.dsn, make_envelope(event, client.dsn, now)));
    } catch (...) {
        // The report is lost; the caller goes on to print and stop.
    }
}

[[noreturn]] void end_abnormally() {
    // The report is already sent: the crash handler must not record this
    // abort a second time.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGABRT, &fallback, nullptr);
    sigset_t abort_only;
    sigemptyset(&abort_only);
    sigaddset(&abort_only, SIGABRT);
    ::pthread_sigmask(SIG_UNBLOCK, &abort_only, nullptr);
    std::abort();
}

}  // namespace

CrashOptions crash_options_from_build() {
    CrashOptions options;
    options.dsn = ORVANTA_CRASH_DSN;
    options.release = ReleaseInfo{"orvanta@" ORVANTA_NET_VERSION, "production"};
    return options;
}

Status init_crash_reporting(CrashOptions options) {
    if (options.dsn.empty()) {
        std::set_terminate(on_terminate);
        return ok_status();
    }
    auto dsn = parse_dsn(options.dsn);
    if (!dsn) return make_error(dsn.error());
    std::set_terminate(on_terminate);
    if (!options.transport) options.transport = curl_envelope_transport(std::chrono::seconds(5), std::chrono::seconds(10));
    g_client = new Client{std::move(*dsn), options.release, options.transport};

    std::filesystem::path folder = options.record_folder;
    if (folder.empty()) {
        auto fallback = default_crash_folder();
        if (!fallback) {
            fmt::print(stderr, "[Orvanta] crash records off: {}\n", fallback.error());
            return ok_status();
        }
        folder = *fallback;
    }
    if (auto prepared = prepare_private_folder(folder); !prepared) {
        fmt::print(stderr, "[Orvanta] crash records off: {}\n", prepared.error());
        return ok_status();
    }
    if (prepare_record_path(folder, options.release)) install_signal_handlers();

    std::thread([folder, client = *g_client] {
        try {
            (void)send_pending_crash_records(folder, client.dsn, client.release, client.transport);
        } catch (...) {
            // Kept for the next start.
        }
    }).detach();
    return ok_status();
}

void fatal(std::string_view text) {
    std::string line(text);
    line += '\n';
    write_all(STDERR_FILENO, line.data(), line.size());
    if (g_fatal_entered.exchange(true)) {
        for (;;) ::pause();
    }
    if (g_client != nullptr) {
        send_event(*g_client, "fatal",
                   {ExceptionInfo{"fatal", std::string(text), nlohmann::json{{"type", "fatal"}, {"handled", false}}}});
    }
    end_abnormally();
}

void report_error(std::string_view text, const std::vector<std::string>& causes) {
    if (g_client == nullptr) return;
    std::vector<ExceptionInfo> chain;
    for (auto cause = causes.rbegin(); cause != causes.rend(); ++cause) chain.push_back(ExceptionInfo{"Error", *cause, nullptr});
    chain.push_back(ExceptionInfo{"Error", std::string(text), nlohmann::json{{"type", "error"}, {"handled", true}}});
    send_event(*g_client, "error", std::move(chain));
}

}  // namespace orvanta::net
