#pragma once
// A page's command message as it crosses the bridge: one JSON text,
// {"cmd": name, "args": {...}}. The name is decoded; the arguments stay the
// exact bytes the page sent, so that the command's decoder judges what the
// page wrote (100.0, 1e2, duplicate members) and not a re-encoding of it.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/json_depth.hpp"
#include "util/result.hpp"

namespace orvanta {

struct PageMessage {
    std::string command;
    std::string args;  // the text of "args" as sent; "{}" when absent
};

namespace page_message_detail {

inline bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline std::size_t skip_space(std::string_view text, std::size_t at) {
    while (at < text.size() && is_space(text[at])) ++at;
    return at;
}

// `at` is on the opening quote; gives the offset after the closing one.
inline std::size_t skip_string(std::string_view text, std::size_t at) {
    for (++at; at < text.size(); ++at) {
        if (text[at] == '\\') ++at;
        else if (text[at] == '"') return at + 1;
    }
    return text.size();
}

// `at` is on the first byte of a value of valid JSON text.
inline std::size_t skip_value(std::string_view text, std::size_t at) {
    if (text[at] == '"') return skip_string(text, at);
    if (text[at] == '{' || text[at] == '[') {
        std::size_t depth = 0;
        while (at < text.size()) {
            const char c = text[at];
            if (c == '"') {
                at = skip_string(text, at);
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            if ((c == '}' || c == ']') && --depth == 0) return at + 1;
            ++at;
        }
        return at;
    }
    while (at < text.size() && text[at] != ',' && text[at] != '}' && text[at] != ']' && !is_space(text[at])) ++at;
    return at;
}

}  // namespace page_message_detail

// Deeper messages are refused before they are parsed (the arguments may
// nest this far below the envelope).
inline constexpr std::size_t kMaxPageMessageNesting = 129;

inline Result<PageMessage> decode_page_message(std::string_view text) {
    namespace d = page_message_detail;
    // A NUL would cut the text short wherever it is handed on as a C string.
    if (text.find('\0') != std::string_view::npos) return make_error("a command message must not contain NUL");
    if (offset_beyond_depth(text, kMaxPageMessageNesting) < text.size())
        return make_error("the command message is nested too deeply");
    std::size_t at = d::skip_space(text, 0);
    if (at == text.size() || text[at] != '{' || !nlohmann::json::accept(text))
        return make_error("a command message is a JSON object");

    // The text is valid JSON from here on: walk the top-level members.
    std::string_view cmd_text, args_text;
    at = d::skip_space(text, at + 1);
    while (at < text.size() && text[at] == '"') {
        const std::size_t key_end = d::skip_string(text, at);
        const auto key = nlohmann::json::parse(text.substr(at, key_end - at)).get<std::string>();
        at = d::skip_space(text, key_end);
        at = d::skip_space(text, at + 1);  // the colon
        const std::size_t value_end = d::skip_value(text, at);
        // The last of duplicate members counts, as in the page's own parser.
        if (key == "cmd") cmd_text = text.substr(at, value_end - at);
        else if (key == "args") args_text = text.substr(at, value_end - at);
        at = d::skip_space(text, value_end);
        if (at < text.size() && text[at] == ',') at = d::skip_space(text, at + 1);
    }

    if (cmd_text.empty() || cmd_text.front() != '"') return make_error("a command message names its command as a string");
    PageMessage message;
    message.command = nlohmann::json::parse(cmd_text).get<std::string>();
    if (message.command.find('\0') != std::string::npos) return make_error("a command name must not contain NUL");
    message.args = args_text.empty() ? std::string("{}") : std::string(args_text);
    return message;
}

}  // namespace orvanta
