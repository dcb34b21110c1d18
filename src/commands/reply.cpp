#include "commands/reply.hpp"

#include <fmt/format.h>

namespace orvanta::commands {

std::string compact_json(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string one_line(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    // Round-trip through the serializer, which is the one place that knows
    // how to replace broken UTF-8 without throwing.
    const std::string quoted = compact_json(nlohmann::json(std::move(line)));
    return nlohmann::json::parse(quoted).get<std::string>();
}

ReplyChannel::ReplyChannel(std::unique_ptr<Reply> reply, std::string command)
    : reply_(std::move(reply)), command_(std::move(command)) {}

ReplyChannel& ReplyChannel::operator=(ReplyChannel&& other) noexcept {
    if (this != &other) {
        drop_unanswered();
        reply_ = std::move(other.reply_);
        command_ = std::move(other.command_);
    }
    return *this;
}

ReplyChannel::~ReplyChannel() { drop_unanswered(); }

void ReplyChannel::drop_unanswered() {
    if (reply_) reject(fmt::format("{} ended without an answer", command_));
}

void ReplyChannel::resolve(const nlohmann::json& value) {
    if (!reply_) return;
    auto reply = std::move(reply_);
    reply->resolve(value);
}

void ReplyChannel::reject(std::string_view message) {
    if (!reply_) return;
    auto reply = std::move(reply_);
    reply->reject(one_line(message));
}

void reply_json(ReplyChannel& reply, const Result<nlohmann::json>& outcome) {
    if (outcome.ok()) {
        reply.resolve(outcome.value());
    } else {
        reply.reject(outcome.error());
    }
}

}  // namespace orvanta::commands
