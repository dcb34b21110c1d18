#include "commands/arguments.hpp"

#include <limits>

#include <fmt/format.h>

#include "util/json_depth.hpp"

namespace orvanta::commands {
namespace {

const char* missing = "the required member is missing";

// How a rejected value is named in the reason text.
std::string describe(const nlohmann::json& v) {
    switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a floating-point number";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "an unsupported value";
    }
}

Error wrong(const char* expected, const nlohmann::json& v) {
    return make_error(fmt::format("expected {}, got {}", expected, describe(v)));
}

}  // namespace

Result<std::string> decode_text(const nlohmann::json* m) {
    if (!m) return make_error(missing);
    if (!m->is_string()) return wrong("a string", *m);
    return m->get<std::string>();
}

Result<bool> decode_flag(const nlohmann::json* m) {
    if (!m) return make_error(missing);
    if (!m->is_boolean()) return wrong("true or false", *m);
    return m->get<bool>();
}

Result<std::int64_t> decode_whole(const nlohmann::json* m) {
    if (!m) return make_error(missing);
    // The parser keeps literals with a fraction or an exponent as floats,
    // integers from 2^63 up as unsigned and the rest as signed, so the type
    // alone tells which literals qualify.
    if (m->is_number_integer() && !m->is_number_unsigned()) return m->get<std::int64_t>();
    if (m->is_number_unsigned()) {
        const auto u = m->get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(u);
        }
        return make_error("expected a whole number, got an integer above 9223372036854775807");
    }
    return wrong("a whole number", *m);
}

Result<nlohmann::json> decode_value(const nlohmann::json* m) {
    if (!m) return make_error(missing);
    return *m;
}

Result<std::optional<std::string>> decode_optional_text(const nlohmann::json* m) {
    if (!m || m->is_null()) return std::optional<std::string>{};
    if (!m->is_string()) return wrong("a string or null", *m);
    return std::optional<std::string>(m->get<std::string>());
}

CallArgs::CallArgs(std::string_view json_text) {
    if (json_text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        parsed_ = nlohmann::json::object();
        return;
    }
    // Copying, merging and writing JSON all recurse, so a value nested
    // without bound would end in a stack overflow somewhere downstream.
    if (offset_beyond_depth(json_text, max_nesting) < json_text.size()) {
        parse_error_ = fmt::format("the arguments are nested deeper than {} levels", max_nesting);
        return;
    }
    try {
        parsed_ = nlohmann::json::parse(json_text);
    } catch (const nlohmann::json::exception& e) {
        parse_error_ = e.what();
    }
}

const nlohmann::json* CallArgs::member(std::string_view name) const {
    if (!parsed_.is_object()) return nullptr;
    const auto it = parsed_.find(name);
    return it == parsed_.end() ? nullptr : &*it;
}

}  // namespace orvanta::commands
