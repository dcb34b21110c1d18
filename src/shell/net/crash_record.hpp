#pragma once
// A crash caught by a signal is not sent from inside the signal handler
// (that can hang instead of ending the process). The handler only writes a
// small fixed-format record into a private folder; the next start sends it.
//
// Record layout, one item per line:
//   orvanta crash record 1
//   signal <number>
//   code <si_code>
//   time <seconds since the epoch>
//   release <release>
//   end
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "shell/net/crash_event.hpp"
#include "util/crash_dsn.hpp"
#include "util/result.hpp"

namespace orvanta::net {

inline constexpr std::string_view kCrashRecordMagic = "orvanta crash record 1";
inline constexpr std::string_view kCrashRecordSuffix = ".record";

// The handler writes well under this (the release line it may write is
// capped at 511 bytes); a larger file is not one of ours and is dropped
// without being read.
inline constexpr std::size_t kMostCrashRecordBytes = 4096;

struct CrashRecord {
    int signal = 0;
    int code = 0;
    std::int64_t time = 0;
    std::string release;
};

Result<CrashRecord> parse_crash_record(std::string_view text);

// "SIGSEGV" and "Segmentation fault" for the signals we catch; a generic
// name for any other.
std::string_view signal_name(int signal);
std::string_view signal_description(int signal);

// The fatal event a record stands for.
nlohmann::json crash_record_event(const CrashRecord& record, const ReleaseInfo& fallback, const std::string& event_id);

// $XDG_STATE_HOME/orvanta/crash, else ~/.local/state/orvanta/crash.
Result<std::filesystem::path> default_crash_folder();

// Creates the folder (and missing parents) with mode 0700; refuses a
// symlink, a non-folder, or a folder that belongs to someone else, and
// tightens the mode of our own folder when it is looser.
Status prepare_private_folder(const std::filesystem::path& folder);

struct PendingSendSummary {
    int sent = 0;      // answered by the service, removed
    int dropped = 0;   // unreadable, removed
    int kept = 0;      // no answer or a busy service; kept for the next start
};

// Sends every record in `folder` and removes the ones that are done; one
// that cannot be a record (larger than kMostCrashRecordBytes, damaged,
// unreadable) is removed as dropped. Only
// one process at a time does this (a lock file in the folder); a second one
// returns at once with nothing done.
PendingSendSummary send_pending_crash_records(const std::filesystem::path& folder, const Dsn& dsn,
                                              const ReleaseInfo& release, const EnvelopeTransport& transport);

}  // namespace orvanta::net
