#include "shell/net/crash_record.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <fmt/format.h>

namespace orvanta::net {
namespace {

struct SignalText {
    int number;
    std::string_view name;
    std::string_view description;
};

constexpr SignalText kSignals[] = {
    {SIGSEGV, "SIGSEGV", "Segmentation fault"},  {SIGBUS, "SIGBUS", "Bus error"},
    {SIGILL, "SIGILL", "Illegal instruction"},   {SIGFPE, "SIGFPE", "Floating point exception"},
    {SIGABRT, "SIGABRT", "Aborted"},
};

bool take_line(std::string_view& text, std::string_view& line) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return true;
}

template <class Int>
bool take_number_field(std::string_view& text, std::string_view key, Int& out) {
    std::string_view line;
    if (!take_line(text, line) || line.substr(0, key.size() + 1) != fmt::format("{} ", key)) return false;
    const auto digits = line.substr(key.size() + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return error == std::errc() && end == digits.data() + digits.size() && !digits.empty();
}

std::string errno_text(int error) { return std::strerror(error); }

// Sending twice is worse than keeping a record one start longer only when
// the service said nothing; any answer but "busy" means we are done.
bool answered_for_good(long status) { return status != 429 && status < 500; }

// The file's bytes when it can be a record; nothing for anything larger,
// which is judged by its first kMostCrashRecordBytes + 1 bytes alone.
std::optional<std::string> read_capped(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text(kMostCrashRecordBytes + 1, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const ssize_t n = ::read(fd, text.data() + size, text.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (size > kMostCrashRecordBytes) return std::nullopt;
    text.resize(size);
    return text;
}

}  // namespace

Result<CrashRecord> parse_crash_record(std::string_view text) {
    CrashRecord record;
    std::string_view line;
    if (!take_line(text, line) || line != kCrashRecordMagic) return make_error("not a crash record");
    if (!take_number_field(text, "signal", record.signal) || !take_number_field(text, "code", record.code) ||
        !take_number_field(text, "time", record.time))
        return make_error("damaged crash record");
    if (!take_line(text, line) || line.substr(0, 8) != "release ") return make_error("damaged crash record");
    record.release = std::string(line.substr(8));
    if (!take_line(text, line) || line != "end" || !text.empty()) return make_error("damaged crash record");
    return record;
}

std::string_view signal_name(int signal) {
    for (const auto& s : kSignals)
        if (s.number == signal) return s.name;
    return "signal";
}

std::string_view signal_description(int signal) {
    for (const auto& s : kSignals)
        if (s.number == signal) return s.description;
    return "Fatal signal";
}

nlohmann::json crash_record_event(const CrashRecord& record, const ReleaseInfo& fallback, const std::string& event_id) {
    ReleaseInfo release = fallback;
    if (!record.release.empty()) release.release = record.release;
    nlohmann::json mechanism{
        {"type", "signalhandler"},
        {"handled", false},
        {"meta", {{"signal", {{"number", record.signal}, {"code", record.code}, {"name", signal_name(record.signal)}}}}}};
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(record.time));
    return make_event("fatal",
                      {ExceptionInfo{std::string(signal_name(record.signal)),
                                     std::string(signal_description(record.signal)), std::move(mechanism)}},
                      release, when, event_id);
}

Result<std::filesystem::path> default_crash_folder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::filesystem::path(state) / "orvanta" / "crash";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* entry = getpwuid(getuid());
        home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/') return make_error("no home folder");
    return std::filesystem::path(home) / ".local" / "state" / "orvanta" / "crash";
}

Status prepare_private_folder(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return make_error(fmt::format("{}: {}", partial.string(), errno_text(errno)));
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) return make_error(fmt::format("{}: {}", folder.string(), errno_text(errno)));
    if (!S_ISDIR(info.st_mode)) return make_error(fmt::format("{}: not a private folder", folder.string()));
    if (info.st_uid != geteuid()) return make_error(fmt::format("{}: belongs to another user", folder.string()));
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        return make_error(fmt::format("{}: {}", folder.string(), errno_text(errno)));
    return ok_status();
}

PendingSendSummary send_pending_crash_records(const std::filesystem::path& folder, const Dsn& dsn,
                                              const ReleaseInfo& release, const EnvelopeTransport& transport) {
    PendingSendSummary summary;
    const std::filesystem::path lock_path = folder / "send.lock";
    const int lock = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) return summary;
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        return summary;
    }

    std::vector<std::filesystem::path> records;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto name = entry.path().filename().string();
        if (name.size() > kCrashRecordSuffix.size() &&
            name.compare(name.size() - kCrashRecordSuffix.size(), kCrashRecordSuffix.size(), kCrashRecordSuffix) == 0 &&
            entry.is_regular_file(error))
            records.push_back(entry.path());
    }

    for (const auto& path : records) {
        const auto text = read_capped(path);
        const auto record = text ? parse_crash_record(*text) : Result<CrashRecord>(make_error("not a crash record"));
        if (!record) {
            std::filesystem::remove(path, error);
            ++summary.dropped;
            continue;
        }
        const auto event = crash_record_event(*record, release, new_event_id());
        const auto answer =
            transport(make_envelope_request(dsn, make_envelope(event, dsn, std::chrono::system_clock::now())));
        if (answer && answered_for_good(*answer)) {
            std::filesystem::remove(path, error);
            ++summary.sent;
        } else {
            ++summary.kept;
        }
    }
    ::close(lock);
    return summary;
}

}  // namespace orvanta::net
