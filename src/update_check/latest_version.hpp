#pragma once
// The version request to the maker's web service and the reading of its answer.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "update_check/http_port.hpp"

namespace orvanta::update_check {

// A stalled service must not hold back the start-up broadcast or a
// check_for_updates answer for longer than this, and a version answer is a
// few dozen bytes: a huge one must not fill our memory.
inline constexpr HttpLimits kVersionRequestLimits{std::chrono::seconds(5), std::chrono::seconds(15), 64 * 1024};

// A longer `appVersion` is no version of ours and counts as no answer.
inline constexpr std::size_t kMaxVersionTextBytes = 256;

// The base is used exactly as given: a trailing "/" gives a double slash.
std::string version_request_url(std::string_view api_base_url);
std::string download_url(std::string_view api_base_url);

// The `appVersion` text of an answer body: a JSON object (white space around
// it allowed, nothing else) holding `appVersion` once, as a string of at most
// kMaxVersionTextBytes. Other members are ignored. None for anything else.
std::optional<std::string> parse_latest_version_response(std::string_view body);

using LatestVersionDone = std::function<void(std::optional<std::string>)>;

// Hands `done` the fetched text once the request has ended; none when the
// request fails, the status is not 2xx or the body is not a proper answer
// (every such failure means "no answer").
void fetch_latest_version(HttpPort& http, std::string_view api_base_url, LatestVersionDone done);

}  // namespace orvanta::update_check
