// libcurl loaded once for the process, and its process-wide set-up.
#include "shell/net/global_init.hpp"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include <fmt/format.h>

namespace orvanta::net {
namespace {

// The run-time name of the library our curl headers describe.
constexpr const char* kCurlLibrary = "libcurl.so.4";
// CURLOPT_PROTOCOLS_STR and a thread-safe curl_global_init.
constexpr unsigned kOldestCurl = 0x075500;

CurlApi g_api{};

template <class Function>
bool find(void* library, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(::dlsym(library, name));
    return slot != nullptr;
}

Status load() {
    // Bound at once: a library missing a symbol is refused here, not in the
    // middle of a request.
    void* library = ::dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        return make_error(fmt::format("libcurl could not be loaded: {}", why ? why : kCurlLibrary));
    }
    CurlApi api{};
    const char* missing = nullptr;
    auto need = [&](const char* name, auto& slot) {
        if (missing == nullptr && !find(library, name, slot)) missing = name;
    };
    need("curl_global_init", api.global_init);
    need("curl_version_info", api.version_info);
    need("curl_easy_init", api.easy_init);
    need("curl_easy_setopt", api.easy_setopt);
    need("curl_easy_getinfo", api.easy_getinfo);
    need("curl_easy_perform", api.easy_perform);
    need("curl_easy_cleanup", api.easy_cleanup);
    need("curl_easy_strerror", api.easy_strerror);
    need("curl_slist_append", api.slist_append);
    need("curl_slist_free_all", api.slist_free_all);
    need("curl_multi_init", api.multi_init);
    need("curl_multi_setopt", api.multi_setopt);
    need("curl_multi_add_handle", api.multi_add_handle);
    need("curl_multi_remove_handle", api.multi_remove_handle);
    need("curl_multi_socket_action", api.multi_socket_action);
    need("curl_multi_assign", api.multi_assign);
    need("curl_multi_info_read", api.multi_info_read);
    need("curl_multi_strerror", api.multi_strerror);
    need("curl_multi_cleanup", api.multi_cleanup);
    need("curl_share_init", api.share_init);
    need("curl_share_setopt", api.share_setopt);
    need("curl_share_cleanup", api.share_cleanup);
    // The library stays loaded for the life of the process, failed or not:
    // nothing of it may be unmapped under a caller.
    if (missing != nullptr) return make_error(fmt::format("libcurl has no {}", missing));
    const curl_version_info_data* version = api.version_info(CURLVERSION_NOW);
    if (version == nullptr || version->version_num < kOldestCurl)
        return make_error(fmt::format("libcurl 7.85 or newer is needed, {} is {}", kCurlLibrary,
                                      version && version->version ? version->version : "older"));
    if (const CURLcode code = api.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        return make_error(fmt::format("curl_global_init failed: {}", api.easy_strerror(code)));
    g_api = api;
    return ok_status();
}

}  // namespace

Status global_init() {
    static std::once_flag once;
    static Status outcome = ok_status();
    std::call_once(once, [] { outcome = load(); });
    return outcome;
}

const CurlApi& loaded_curl() { return g_api; }

}  // namespace orvanta::net
