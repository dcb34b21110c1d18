#include "update_check/api_base_url.hpp"

#include "update_check/utf8.hpp"

#ifndef ORVANTA_SERVICE_ORIGIN
#error "ORVANTA_SERVICE_ORIGIN must be set by the build"
#endif

namespace orvanta::update_check {

std::string_view builtin_service_origin() { return ORVANTA_SERVICE_ORIGIN; }

std::string resolve_api_base_url(const char* env_value) {
    if (env_value != nullptr && utf8::is_valid(env_value)) return env_value;
    return std::string(builtin_service_origin());
}

}  // namespace orvanta::update_check
