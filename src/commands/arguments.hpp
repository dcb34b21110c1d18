#pragma once
// Decoding of command arguments. Each argument is the member of that name in
// the arguments object, and each of the five kinds accepts exactly these JSON
// forms:
//   text           a string, "" included
//   flag           true or false
//   whole number   an integer literal that fits a signed 64-bit value
//                  (100 yes; 100.0, 1e2, "100" and 2^63 no)
//   JSON value     anything, null included
//   optional text  a string; null and an absent member both mean none
// Every kind except optional text rejects an absent member.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace orvanta::commands {

enum class ArgKind { text, flag, whole, value, optional_text };

// One argument of a command: its member name and, by T, its kind.
template <class T>
struct ArgDecl {
    std::string_view name;
};

template <class T>
constexpr ArgKind kind_of(ArgDecl<T>) {
    if constexpr (std::is_same_v<T, std::string>) return ArgKind::text;
    else if constexpr (std::is_same_v<T, bool>) return ArgKind::flag;
    else if constexpr (std::is_same_v<T, std::int64_t>) return ArgKind::whole;
    else if constexpr (std::is_same_v<T, nlohmann::json>) return ArgKind::value;
    else return ArgKind::optional_text;
}

inline ArgDecl<std::string> text(std::string_view name) { return {name}; }
inline ArgDecl<bool> flag(std::string_view name) { return {name}; }
inline ArgDecl<std::int64_t> whole(std::string_view name) { return {name}; }
inline ArgDecl<nlohmann::json> value(std::string_view name) { return {name}; }
inline ArgDecl<std::optional<std::string>> optional_text(std::string_view name) { return {name}; }

// `member` is null when the member is absent. The error is the reason alone;
// the dispatcher adds the argument and the command.
Result<std::string> decode_text(const nlohmann::json* member);
Result<bool> decode_flag(const nlohmann::json* member);
Result<std::int64_t> decode_whole(const nlohmann::json* member);
Result<nlohmann::json> decode_value(const nlohmann::json* member);
Result<std::optional<std::string>> decode_optional_text(const nlohmann::json* member);

inline Result<std::string> decode(ArgDecl<std::string>, const nlohmann::json* m) { return decode_text(m); }
inline Result<bool> decode(ArgDecl<bool>, const nlohmann::json* m) { return decode_flag(m); }
inline Result<std::int64_t> decode(ArgDecl<std::int64_t>, const nlohmann::json* m) { return decode_whole(m); }
inline Result<nlohmann::json> decode(ArgDecl<nlohmann::json>, const nlohmann::json* m) { return decode_value(m); }
inline Result<std::optional<std::string>> decode(ArgDecl<std::optional<std::string>>, const nlohmann::json* m) {
    return decode_optional_text(m);
}

// The arguments of one call, parsed once from the text the page sent.
// An empty text counts as {}; a value that is not an object has no members.
class CallArgs {
public:
    // Deeper arguments are refused as a whole: the pages send a few levels,
    // and the settings store refuses deeper documents anyway.
    static constexpr std::size_t max_nesting = 128;

    explicit CallArgs(std::string_view json_text);
    // The parser's message when the text was not JSON.
    const std::optional<std::string>& parse_error() const { return parse_error_; }
    // Null when absent.
    const nlohmann::json* member(std::string_view name) const;

private:
    nlohmann::json parsed_;
    std::optional<std::string> parse_error_;
};

}  // namespace orvanta::commands
