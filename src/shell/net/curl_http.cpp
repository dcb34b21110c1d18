#include "shell/net/curl_http.hpp"

#include <glib-unix.h>
#include <glib.h>

#include <mutex>
#include <new>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "shell/net/global_init.hpp"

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

// One request: the easy handle and everything curl writes into while it
// runs. Made only once libcurl is loaded.
struct Transfer {
    const CurlApi& api = loaded_curl();
    CURL* handle = api.easy_init();
    curl_slist* headers = nullptr;
    BodySink sink;
    HttpLimits limits;
    char message[CURL_ERROR_SIZE] = {};
    HttpPort::Done done;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        api.slist_free_all(headers);
        if (handle != nullptr) api.easy_cleanup(handle);
    }
};

void configure(Transfer& transfer, const std::string& url, const HttpLimits& limits) {
    const auto set = transfer.api.easy_setopt;
    CURL* curl = transfer.handle;
    transfer.limits = limits;
    transfer.sink.limit = limits.max_body_bytes;
    set(curl, CURLOPT_URL, url.c_str());
    // Timeouts must not be signalled with SIGALRM on worker threads.
    set(curl, CURLOPT_NOSIGNAL, 1L);
    set(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    set(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count()));
    // A base URL from the environment must not turn into file:// or another
    // of curl's many schemes.
    set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    set(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(curl, CURLOPT_FOLLOWLOCATION, 1L);
    set(curl, CURLOPT_MAXREDIRS, 10L);
    set(curl, CURLOPT_WRITEFUNCTION, append_body);
    set(curl, CURLOPT_WRITEDATA, &transfer.sink);
    // An announced length over the limit is refused before any body arrives.
    if (limits.max_body_bytes != 0)
        set(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body_bytes));
    set(curl, CURLOPT_ERRORBUFFER, transfer.message);
    if (transfer.headers != nullptr) set(curl, CURLOPT_HTTPHEADER, transfer.headers);
}

Result<HttpResponse> outcome(Transfer& transfer, CURLcode code) {
    const CurlApi& api = transfer.api;
    CURL* curl = transfer.handle;
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (transfer.sink.exceeded || code == CURLE_FILESIZE_EXCEEDED) {
        return make_error(fmt::format("the answer is larger than {} bytes", transfer.limits.max_body_bytes));
    }
    if (code != CURLE_OK) {
        return make_error(transfer.message[0] != '\0' ? std::string(transfer.message)
                                                      : std::string(api.easy_strerror(code)));
    }
    HttpResponse response;
    api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(transfer.sink.body);
    return response;
}

void release_source(GSource*& source) {
    if (source == nullptr) return;
    g_source_destroy(source);
    g_source_unref(source);
    source = nullptr;
}

}  // namespace

// Everything below runs on the loop's thread, except get()'s hand-over
// through `queued`.
struct CurlHttpClient::Loop {
    GMainContext* context = nullptr;
    // Made with the first request, when libcurl is loaded.
    CURLM* multi = nullptr;
    CURLSH* share = nullptr;
    GSource* timer = nullptr;
    // Every socket curl asked us to watch, each with its fd source.
    std::set<GSource*> watches;
    std::set<Transfer*> running;

    std::mutex queue_mutex;
    std::vector<std::unique_ptr<Transfer>> queued;
    GSource* wake = nullptr;

    ~Loop() {
        release_source(wake);
        release_source(timer);
        // Every easy handle goes before the share they use.
        std::vector<HttpPort::Done> unanswered;
        for (Transfer* transfer : running) {
            transfer->api.multi_remove_handle(multi, transfer->handle);
            unanswered.push_back(std::move(transfer->done));
            delete transfer;
        }
        running.clear();
        for (auto& transfer : queued) unanswered.push_back(std::move(transfer->done));
        queued.clear();
        // A multi handle or a share exists only once libcurl is loaded.
        if (multi != nullptr) loaded_curl().multi_cleanup(multi);
        for (GSource* watch : watches) {
            g_source_destroy(watch);
            g_source_unref(watch);
        }
        if (share != nullptr) loaded_curl().share_cleanup(share);
        if (context != nullptr) g_main_context_unref(context);
        for (auto& done : unanswered) done(make_error("the HTTP client was shut down"));
    }

    // The multi handle and the share, made once; the first request has loaded libcurl.
    Status prepare() {
        const CurlApi& api = loaded_curl();
        if (multi == nullptr) {
            multi = api.multi_init();
            if (multi == nullptr) return make_error("curl_multi_init failed");
            const bool multi_ok = api.multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, Loop::watch_socket) == CURLM_OK &&
                                  api.multi_setopt(multi, CURLMOPT_SOCKETDATA, this) == CURLM_OK &&
                                  api.multi_setopt(multi, CURLMOPT_TIMERFUNCTION, Loop::set_timer) == CURLM_OK &&
                                  api.multi_setopt(multi, CURLMOPT_TIMERDATA, this) == CURLM_OK;
            if (!multi_ok) {
                api.multi_cleanup(std::exchange(multi, nullptr));
                return make_error("curl_multi_setopt failed");
            }
        }
        if (share == nullptr) {
            // The multi handle already shares connections and DNS answers
            // among its requests; TLS sessions need a share of their own.
            // Only the loop's thread touches it, so it takes no locks.
            share = api.share_init();
            if (share == nullptr) return make_error("curl_share_init failed");
            if (api.share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK) {
                api.share_cleanup(std::exchange(share, nullptr));
                return make_error("curl_share_setopt failed");
            }
        }
        return ok_status();
    }

    static gboolean start_queued(gpointer self) {
        auto* loop = static_cast<Loop*>(self);
        std::vector<std::unique_ptr<Transfer>> starting;
        {
            std::lock_guard lock(loop->queue_mutex);
            starting.swap(loop->queued);
            g_source_unref(loop->wake);
            loop->wake = nullptr;
        }
        const Status prepared = loop->prepare();
        for (auto& transfer : starting) {
            if (!prepared.ok()) {
                transfer->done(make_error(prepared.error()));
                continue;
            }
            const CurlApi& api = transfer->api;
            // Joining the share touches it: that too happens on this thread only.
            api.easy_setopt(transfer->handle, CURLOPT_SHARE, loop->share);
            if (const CURLMcode added = api.multi_add_handle(loop->multi, transfer->handle); added != CURLM_OK) {
                transfer->done(make_error(api.multi_strerror(added)));
                continue;
            }
            loop->running.insert(transfer.release());
        }
        return G_SOURCE_REMOVE;
    }

    // Hands every finished request its outcome. Collected first: an outcome
    // handler may start a new request.
    void deliver_finished() {
        const CurlApi& api = loaded_curl();
        std::vector<std::pair<Transfer*, CURLcode>> finished;
        int left = 0;
        while (CURLMsg* message = api.multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            char* transfer = nullptr;
            api.easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            finished.emplace_back(reinterpret_cast<Transfer*>(transfer), message->data.result);
        }
        for (auto [transfer, code] : finished) {
            api.multi_remove_handle(multi, transfer->handle);
            running.erase(transfer);
            std::unique_ptr<Transfer> owned(transfer);
            auto done = std::move(owned->done);
            auto result = outcome(*owned, code);
            owned.reset();
            done(std::move(result));
        }
    }

    void act(curl_socket_t socket, int events) {
        int still_running = 0;
        loaded_curl().multi_socket_action(multi, socket, events, &still_running);
        deliver_finished();
    }

    static gboolean on_socket(gint fd, GIOCondition condition, gpointer self) {
        int events = 0;
        if (condition & G_IO_IN) events |= CURL_CSELECT_IN;
        if (condition & G_IO_OUT) events |= CURL_CSELECT_OUT;
        if (condition & (G_IO_ERR | G_IO_HUP)) events |= CURL_CSELECT_ERR;
        static_cast<Loop*>(self)->act(fd, events);
        return G_SOURCE_CONTINUE;
    }

    static gboolean on_timeout(gpointer self) {
        auto* loop = static_cast<Loop*>(self);
        // curl may ask for a new timer while it acts on this one.
        GSource* fired = std::exchange(loop->timer, nullptr);
        loop->act(CURL_SOCKET_TIMEOUT, 0);
        if (fired != nullptr) g_source_unref(fired);
        return G_SOURCE_REMOVE;
    }

    static int watch_socket(CURL*, curl_socket_t fd, int what, void* self, void* assigned) {
        auto* loop = static_cast<Loop*>(self);
        auto* watch = static_cast<GSource*>(assigned);
        if (watch != nullptr) {
            loop->watches.erase(watch);
            g_source_destroy(watch);
            g_source_unref(watch);
            watch = nullptr;
        }
        // curl forgets the socket after REMOVE; there is nothing to assign.
        if (what == CURL_POLL_REMOVE) return 0;
        int condition = 0;
        if (what & CURL_POLL_IN) condition |= G_IO_IN;
        if (what & CURL_POLL_OUT) condition |= G_IO_OUT;
        watch = g_unix_fd_source_new(fd, static_cast<GIOCondition>(condition));
        g_source_set_callback(watch, G_SOURCE_FUNC(on_socket), loop, nullptr);
        g_source_attach(watch, loop->context);
        loop->watches.insert(watch);
        loaded_curl().multi_assign(loop->multi, fd, watch);
        return 0;
    }

    static int set_timer(CURLM*, long timeout_ms, void* self) {
        auto* loop = static_cast<Loop*>(self);
        release_source(loop->timer);
        if (timeout_ms < 0) return 0;
        loop->timer = g_timeout_source_new(static_cast<guint>(timeout_ms));
        g_source_set_callback(loop->timer, on_timeout, loop, nullptr);
        g_source_attach(loop->timer, loop->context);
        return 0;
    }
};

Result<std::shared_ptr<CurlHttpClient>> CurlHttpClient::create(GMainContext* context) {
    // Nothing of libcurl is touched before the first request.
    auto loop = std::make_unique<Loop>();
    loop->context = g_main_context_ref(context != nullptr ? context : g_main_context_default());
    std::shared_ptr<CurlHttpClient> client(new CurlHttpClient());
    client->loop_ = std::move(loop);
    return client;
}

CurlHttpClient::~CurlHttpClient() = default;

void CurlHttpClient::get(const std::string& url, const HttpLimits& limits, Done done) {
    // Loaded here, on the caller's thread, and not on the loop's.
    if (Status loaded = global_init(); !loaded.ok()) {
        done(make_error(loaded.error()));
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    if (transfer->handle == nullptr) {
        done(make_error("curl_easy_init failed"));
        return;
    }
    configure(*transfer, url, limits);
    transfer->api.easy_setopt(transfer->handle, CURLOPT_HTTPGET, 1L);
    transfer->api.easy_setopt(transfer->handle, CURLOPT_PRIVATE, transfer.get());
    transfer->done = std::move(done);
    // The multi handle belongs to the loop's thread: the request starts there.
    std::lock_guard lock(loop_->queue_mutex);
    loop_->queued.push_back(std::move(transfer));
    if (loop_->wake != nullptr) return;
    loop_->wake = g_idle_source_new();
    g_source_set_priority(loop_->wake, G_PRIORITY_DEFAULT);
    g_source_set_callback(loop_->wake, Loop::start_queued, loop_.get(), nullptr);
    g_source_attach(loop_->wake, loop_->context);
}

Result<HttpResponse> http_post(const std::string& url, const std::vector<std::string>& headers,
                               const std::string& body, const HttpLimits& limits) {
    if (Status loaded = global_init(); !loaded.ok()) return make_error(loaded.error());
    Transfer transfer;
    if (transfer.handle == nullptr) return make_error("curl_easy_init failed");
    const CurlApi& api = transfer.api;
    for (const auto& header : headers) {
        curl_slist* next = api.slist_append(transfer.headers, header.c_str());
        if (next == nullptr) return make_error("curl_slist_append failed");
        transfer.headers = next;
    }
    configure(transfer, url, limits);
    api.easy_setopt(transfer.handle, CURLOPT_POST, 1L);
    api.easy_setopt(transfer.handle, CURLOPT_POSTFIELDS, body.data());
    api.easy_setopt(transfer.handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    return outcome(transfer, api.easy_perform(transfer.handle));
}

}  // namespace orvanta::net
