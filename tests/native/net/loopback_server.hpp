#pragma once
// A one-connection-at-a-time HTTP server on 127.0.0.1 with a port of the
// system's choosing. It answers every request with one prepared reply, or
// holds the connection open without a word (a stalled service).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

namespace orvanta::testing {

struct ReceivedRequest {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

class LoopbackServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        bool stall = false;
        // No length given: `body` is sent again and again until the client
        // goes away.
        bool endless = false;
    };

    explicit LoopbackServer(Reply reply) : reply_(std::move(reply)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            ready_ = true;
            serve();
        });
        // Tests fork while the server runs: the fork must not land in the
        // middle of the thread's start, whose locks the child would inherit
        // held. The start is over once the thread runs our code, and from
        // then on the idle thread only polls.
        while (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~LoopbackServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }

    int port() const { return port_; }
    std::string origin() const { return fmt::format("http://127.0.0.1:{}", port_); }

    std::vector<ReceivedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    // Waits, within a time limit, until `count` requests have arrived.
    std::vector<ReceivedRequest> wait_for(std::size_t count, std::chrono::seconds limit = std::chrono::seconds(20)) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (auto seen = requests(); seen.size() >= count) return seen;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return requests();
    }

private:
    bool wait_readable(int fd) const {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }

    void serve() {
        while (wait_readable(listener_)) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            handle(connection);
            ::close(connection);
        }
    }

    void handle(int connection) {
        std::string data;
        char buffer[4096];
        std::size_t header_end = std::string::npos;
        std::size_t content_length = 0;
        while (true) {
            if (header_end == std::string::npos) {
                header_end = data.find("\r\n\r\n");
                if (header_end != std::string::npos) content_length = parse_content_length(data.substr(0, header_end));
            }
            if (header_end != std::string::npos && data.size() >= header_end + 4 + content_length) break;
            if (!wait_readable(connection)) return;
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            data.append(buffer, static_cast<std::size_t>(got));
        }
        record(data.substr(0, header_end), data.substr(header_end + 4, content_length));
        if (reply_.stall) {
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        if (reply_.endless) {
            const std::string head = fmt::format("HTTP/1.1 {} Answer\r\nConnection: close\r\n\r\n", reply_.status);
            bool open = ::send(connection, head.data(), head.size(), MSG_NOSIGNAL) > 0;
            while (open && !stop_) open = ::send(connection, reply_.body.data(), reply_.body.size(), MSG_NOSIGNAL) > 0;
            return;
        }
        const std::string response = fmt::format("HTTP/1.1 {} Answer\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
                                                 reply_.status, reply_.body.size(), reply_.body);
        ::send(connection, response.data(), response.size(), MSG_NOSIGNAL);
    }

    static std::string lower(std::string text) {
        for (auto& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    }

    static std::size_t parse_content_length(const std::string& head) {
        const auto at = lower(head).find("\r\ncontent-length:");
        return at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
    }

    void record(const std::string& head, std::string body) {
        ReceivedRequest request;
        request.body = std::move(body);
        std::size_t line_end = head.find("\r\n");
        const std::string first = head.substr(0, line_end);
        const auto space = first.find(' ');
        request.method = first.substr(0, space);
        request.target = first.substr(space + 1, first.rfind(' ') - space - 1);
        while (line_end != std::string::npos) {
            const std::size_t start = line_end + 2;
            line_end = head.find("\r\n", start);
            const std::string line = head.substr(start, line_end == std::string::npos ? std::string::npos : line_end - start);
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.headers[lower(line.substr(0, colon))] = value;
        }
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }

    Reply reply_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ready_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> requests_;
};

// A port on which nothing listens (bound, then released).
inline int unused_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace orvanta::testing
