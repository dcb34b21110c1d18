#include "shell/net/crash_event.hpp"

#include <ctime>
#include <random>

#include <fmt/format.h>

#include "shell/net/curl_http.hpp"

#ifndef ORVANTA_NET_VERSION
#error "ORVANTA_NET_VERSION must be set by the build"
#endif

namespace orvanta::net {

std::string crash_client_name() { return "orvanta-native/" ORVANTA_NET_VERSION; }

std::string new_event_id() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uint64_t high = generator();
    std::uint64_t low = generator();
    high = (high & ~0xF000ULL) | 0x4000ULL;                      // version 4
    low = (low & ~(0xC000ULL << 48)) | (0x8000ULL << 48);        // RFC 4122 variant
    return fmt::format("{:016x}{:016x}", high, low);
}

std::string format_timestamp(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto since_epoch = duration_cast<milliseconds>(when.time_since_epoch());
    auto seconds_part = duration_cast<seconds>(since_epoch);
    auto millis = since_epoch - seconds_part;
    if (millis.count() < 0) {
        seconds_part -= seconds(1);
        millis += seconds(1);
    }
    const std::time_t t = static_cast<std::time_t>(seconds_part.count());
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec, millis.count());
}

nlohmann::json make_event(std::string_view level, std::vector<ExceptionInfo> chain, const ReleaseInfo& release,
                          std::chrono::system_clock::time_point when, const std::string& event_id) {
    nlohmann::json values = nlohmann::json::array();
    for (auto& info : chain) {
        nlohmann::json value{{"type", std::move(info.type)}, {"value", std::move(info.value)}};
        if (!info.mechanism.is_null()) value["mechanism"] = std::move(info.mechanism);
        values.push_back(std::move(value));
    }
    return nlohmann::json{
        {"event_id", event_id},
        {"timestamp", format_timestamp(when)},
        {"level", level},
        {"platform", "native"},
        {"release", release.release},
        {"environment", release.environment},
        {"sdk", {{"name", "orvanta.native"}, {"version", ORVANTA_NET_VERSION}}},
        {"exception", {{"values", std::move(values)}}},
    };
}

std::string make_envelope(const nlohmann::json& event, const Dsn& dsn, std::chrono::system_clock::time_point sent_at) {
    const auto dump = [](const nlohmann::json& json) {
        return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    const std::string payload = dump(event);
    const nlohmann::json header{
        {"event_id", event.value("event_id", std::string())}, {"dsn", dsn.text}, {"sent_at", format_timestamp(sent_at)}};
    const nlohmann::json item{{"type", "event"}, {"length", payload.size()}, {"content_type", "application/json"}};
    return dump(header) + "\n" + dump(item) + "\n" + payload + "\n";
}

EnvelopeRequest make_envelope_request(const Dsn& dsn, std::string body) {
    return EnvelopeRequest{
        dsn.envelope_url(),
        {"Content-Type: application/x-sentry-envelope", dsn.auth_header(crash_client_name())},
        std::move(body)};
}

// Only the status of the ingest's answer matters; its body is never read.
constexpr std::size_t kAnswerBodyLimit = 64 * 1024;

EnvelopeTransport curl_envelope_transport(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
    return [connect, total](const EnvelopeRequest& request) -> Result<long> {
        auto response = http_post(request.url, request.headers, request.body, HttpLimits{connect, total, kAnswerBodyLimit});
        if (!response) return make_error(response.error());
        return response->status;
    };
}

}  // namespace orvanta::net
