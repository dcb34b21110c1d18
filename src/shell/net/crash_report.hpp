#pragma once
// The native crash-report client: one per process, started first thing in
// main and never shut down.
//
//   * fatal(text): the program's own unrecoverable errors. Written to
//     standard error, sent, then the process ends abnormally (SIGABRT)
//     without unwinding.
//   * An exception that escapes any thread ends in fatal() too.
//   * SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT are recorded with
//     async-signal-safe calls only and sent at the next start.
//
// With an empty DSN nothing is recorded or sent; fatal() still prints and
// aborts.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/net/crash_event.hpp"
#include "util/result.hpp"

namespace orvanta::net {

struct CrashOptions {
    std::string dsn;  // empty turns reporting off
    ReleaseInfo release;
    // Where signal crashes are recorded; empty for the per-user default.
    std::filesystem::path record_folder;
    // How envelopes reach the service; empty for libcurl.
    EnvelopeTransport transport;
};

// The build's settings: ORVANTA_CRASH_DSN, "orvanta@<version>", "production".
CrashOptions crash_options_from_build();

// Call once, before any other thread starts. A non-empty DSN that does not
// parse is an error, which the caller makes a fatal stop; nothing is
// installed then. Records left by an earlier crash are sent from a
// background thread, so this returns without waiting.
Status init_crash_reporting(CrashOptions options);

// Reports `text` (when reporting is on), writes it to standard error and
// ends the process abnormally. Safe from any thread; when several threads
// stop at once, the first one's report is sent and the others only print.
[[noreturn]] void fatal(std::string_view text);

// Sends an error event and returns; `causes` lists the error's chain of
// causes, outermost first, without the error itself. Used just before a
// fatal stop, so it waits for the send (within the transport's limits).
void report_error(std::string_view text, const std::vector<std::string>& causes = {});

}  // namespace orvanta::net
