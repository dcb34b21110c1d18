#pragma once
// libcurl, loaded from the installed libcurl.so.4 when the first request is
// made rather than linked: with the TLS, LDAP, SASL, SSH and RTMP libraries
// it pulls in, linking it made every start ~16 ms longer, for a version
// request that is sent half a second after setup and crash reports that
// most runs never send.
#include <curl/curl.h>

#include "util/result.hpp"

namespace orvanta::net {

// The libcurl functions we call, by their own types.
struct CurlApi {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_version_info) version_info;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_setopt) multi_setopt;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_socket_action) multi_socket_action;
    decltype(&::curl_multi_assign) multi_assign;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_strerror) multi_strerror;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_share_init) share_init;
    decltype(&::curl_share_setopt) share_setopt;
    decltype(&::curl_share_cleanup) share_cleanup;
};

// Loads libcurl and runs curl_global_init, once for the process. Safe from
// any thread: a call that comes while the first is loading waits for it, and
// every later call returns the first one's outcome. Every libcurl call of
// ours comes after it, so the global set-up still runs before any handle
// exists; libcurl's own set-up is thread-safe from 7.84 on, and older ones
// are refused.
Status global_init();

// The loaded functions. Only after global_init() succeeded.
const CurlApi& loaded_curl();

}  // namespace orvanta::net
