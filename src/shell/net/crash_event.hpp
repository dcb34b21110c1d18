#pragma once
// Crash-report events and the envelope they travel in. Pure: building an
// envelope touches neither the network nor the clock beyond what is passed.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/crash_dsn.hpp"
#include "util/result.hpp"

namespace orvanta::net {

struct ReleaseInfo {
    std::string release;      // "orvanta@1.1.101"
    std::string environment;  // "production"
};

struct ExceptionInfo {
    std::string type;
    std::string value;
    nlohmann::json mechanism;  // null for none
};

// The sending program, as the crash service is told in the auth header.
std::string crash_client_name();

// 32 lower-case hex digits (a random UUID without dashes).
std::string new_event_id();

// RFC 3339 in UTC with milliseconds, e.g. "2026-01-02T03:04:05.678Z".
std::string format_timestamp(std::chrono::system_clock::time_point when);

// `chain` lists the exceptions innermost first, as the service expects:
// the last one is the error the program saw.
nlohmann::json make_event(std::string_view level, std::vector<ExceptionInfo> chain, const ReleaseInfo& release,
                          std::chrono::system_clock::time_point when, const std::string& event_id);

// Envelope header line, item header line, event line.
std::string make_envelope(const nlohmann::json& event, const Dsn& dsn, std::chrono::system_clock::time_point sent_at);

struct EnvelopeRequest {
    std::string url;
    std::vector<std::string> headers;
    std::string body;
};

// Hands one envelope to the service; the result is the HTTP status, or an
// error when no answer came back (no network, time limit).
using EnvelopeTransport = std::function<Result<long>(const EnvelopeRequest&)>;

EnvelopeRequest make_envelope_request(const Dsn& dsn, std::string body);

// libcurl with the given limits.
EnvelopeTransport curl_envelope_transport(std::chrono::milliseconds connect, std::chrono::milliseconds total);

}  // namespace orvanta::net
