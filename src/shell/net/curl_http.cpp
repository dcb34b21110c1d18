#include "shell/net/curl_http.hpp"

#include <array>
#include <mutex>
#include <new>

#include <curl/curl.h>
#include <fmt/format.h>

namespace orvanta::net {
namespace {

struct BodySink {
    std::string body;
    std::size_t limit = 0;  // 0: none
    bool exceeded = false;
};

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
    auto* sink = static_cast<BodySink*>(target);
    const std::size_t bytes = size * count;
    if (sink->limit != 0 && sink->body.size() + bytes > sink->limit) {
        sink->exceeded = true;
        return 0;  // curl ends the transfer with a write error
    }
    try {
        sink->body.append(data, bytes);
        return bytes;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

struct EasyHandle {
    CURL* handle = curl_easy_init();
    curl_slist* headers = nullptr;
    ~EasyHandle() {
        curl_slist_free_all(headers);
        if (handle != nullptr) curl_easy_cleanup(handle);
    }
};

Result<HttpResponse> perform(EasyHandle& easy, const std::string& url, const HttpLimits& limits) {
    CURL* curl = easy.handle;
    BodySink sink;
    sink.limit = limits.max_body_bytes;
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Timeouts must not be signalled with SIGALRM on worker threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count()));
    // A base URL from the environment must not turn into file:// or another
    // of curl's many schemes.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // An announced length over the limit is refused before any body arrives.
    if (limits.max_body_bytes != 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body_bytes));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    if (easy.headers != nullptr) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, easy.headers);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (sink.exceeded || code == CURLE_FILESIZE_EXCEEDED) {
        return make_error(fmt::format("the answer is larger than {} bytes", limits.max_body_bytes));
    }
    if (code != CURLE_OK) {
        return make_error(message[0] != '\0' ? std::string(message) : std::string(curl_easy_strerror(code)));
    }
    HttpResponse response;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(sink.body);
    return response;
}

}  // namespace

struct CurlHttpClient::Shared {
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
    ~Shared() {
        if (share != nullptr) curl_share_cleanup(share);
    }
};

namespace {

void lock_shared(CURL*, curl_lock_data data, curl_lock_access, void* shared) {
    static_cast<CurlHttpClient::Shared*>(shared)->locks[static_cast<std::size_t>(data)].lock();
}

void unlock_shared(CURL*, curl_lock_data data, void* shared) {
    static_cast<CurlHttpClient::Shared*>(shared)->locks[static_cast<std::size_t>(data)].unlock();
}

}  // namespace

Result<std::shared_ptr<CurlHttpClient>> CurlHttpClient::create() {
    auto shared = std::make_unique<Shared>();
    shared->share = curl_share_init();
    if (shared->share == nullptr) return make_error("curl_share_init failed");
    CURLSH* share = shared->share;
    const bool ok = curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lock_shared) == CURLSHE_OK &&
                    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlock_shared) == CURLSHE_OK &&
                    curl_share_setopt(share, CURLSHOPT_USERDATA, shared.get()) == CURLSHE_OK &&
                    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) == CURLSHE_OK &&
                    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) == CURLSHE_OK;
    if (!ok) return make_error("curl_share_setopt failed");
    std::shared_ptr<CurlHttpClient> client(new CurlHttpClient());
    client->shared_ = std::move(shared);
    return client;
}

CurlHttpClient::~CurlHttpClient() = default;

Result<HttpResponse> CurlHttpClient::get(const std::string& url, const HttpLimits& limits) {
    EasyHandle easy;
    if (easy.handle == nullptr) return make_error("curl_easy_init failed");
    curl_easy_setopt(easy.handle, CURLOPT_SHARE, shared_->share);
    curl_easy_setopt(easy.handle, CURLOPT_HTTPGET, 1L);
    return perform(easy, url, limits);
}

Result<HttpResponse> http_post(const std::string& url, const std::vector<std::string>& headers,
                               const std::string& body, const HttpLimits& limits) {
    EasyHandle easy;
    if (easy.handle == nullptr) return make_error("curl_easy_init failed");
    for (const auto& header : headers) {
        curl_slist* next = curl_slist_append(easy.headers, header.c_str());
        if (next == nullptr) return make_error("curl_slist_append failed");
        easy.headers = next;
    }
    curl_easy_setopt(easy.handle, CURLOPT_POST, 1L);
    curl_easy_setopt(easy.handle, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(easy.handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    return perform(easy, url, limits);
}

}  // namespace orvanta::net
