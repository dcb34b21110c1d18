#pragma once
// Where the version request and the download link point.
#include <string>
#include <string_view>

namespace orvanta::update_check {

// The maker's web service, fixed when the program is built.
std::string_view builtin_service_origin();

// `env_value` is ORVANTA_API_BASE_URL as read from the environment (null when
// unset). A set value that is valid UTF-8 is used unchanged, even when empty;
// anything else falls back to the built-in origin.
std::string resolve_api_base_url(const char* env_value);

}  // namespace orvanta::update_check
