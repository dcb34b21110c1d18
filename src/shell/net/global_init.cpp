// libcurl's process-wide set-up, run once; later calls give the first outcome.
#include "shell/net/global_init.hpp"

#include <mutex>
#include <string>

#include <curl/curl.h>
#include <fmt/format.h>

namespace orvanta::net {

Status global_init() {
    static std::once_flag once;
    static CURLcode code = CURLE_OK;
    std::call_once(once, [] { code = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (code != CURLE_OK) return make_error(fmt::format("curl_global_init failed: {}", curl_easy_strerror(code)));
    return ok_status();
}

}  // namespace orvanta::net
