#pragma once
// The answer side of one page command. The shell implements Reply for each
// call; it delivers on the main thread and, when it is destroyed unanswered,
// rejects (the web view would otherwise resolve the call with `undefined`).
// Handlers never see Reply directly: they get a ReplyChannel, which lets the
// first answer through, drops any later one, and rejects when it is dropped
// unanswered, so every call gets exactly one answer.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace orvanta::commands {

class Reply {
public:
    virtual ~Reply() = default;
    // `value` goes to the page as compact_json(value).
    virtual void resolve(const nlohmann::json& value) = 0;
    // `message` is one line of valid UTF-8 (ReplyChannel sees to that).
    virtual void reject(std::string message) = 0;
};

// The reply text of a value: no blanks or line breaks, object keys in byte
// order, invalid UTF-8 replaced by U+FFFD. Never throws.
std::string compact_json(const nlohmann::json& value);

// A rejection text as the page receives it: line breaks become blanks and
// invalid UTF-8 becomes U+FFFD.
std::string one_line(std::string_view text);

class ReplyChannel {
public:
    ReplyChannel() = default;
    // `command` names the call in the text of an unanswered rejection.
    ReplyChannel(std::unique_ptr<Reply> reply, std::string command);
    ReplyChannel(ReplyChannel&& other) noexcept = default;
    ReplyChannel& operator=(ReplyChannel&& other) noexcept;
    ReplyChannel(const ReplyChannel&) = delete;
    ReplyChannel& operator=(const ReplyChannel&) = delete;
    ~ReplyChannel();

    void resolve(const nlohmann::json& value);
    void reject(std::string_view message);
    // True until the one answer has been given.
    bool open() const { return reply_ != nullptr; }

private:
    void drop_unanswered();

    std::unique_ptr<Reply> reply_;
    std::string command_;
};

// Success sends the value, an error rejects with its text.
void reply_json(ReplyChannel& reply, const Result<nlohmann::json>& outcome);

}  // namespace orvanta::commands
