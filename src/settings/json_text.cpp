#include "settings/json_text.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "util/json_depth.hpp"

namespace orvanta::settings::detail {

bool is_valid_utf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0) lo = 0xA0;  // overlong
            if (c == 0xED) hi = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0) lo = 0x90;  // overlong
            if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        if (end - p <= extra) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (int i = 2; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
        }
        p += extra + 1;
    }
    return true;
}

namespace {

// nlohmann's what() is "[json.exception.parse_error.101] parse error at line
// 1, column 2: <description>"; the position it names is its own, so keep only
// the description and state the position the way our error texts do.
std::string reader_description(const char* what) {
    std::string_view text(what);
    if (!text.empty() && text.front() == '[') {
        auto close = text.find("] ");
        if (close != std::string_view::npos) text.remove_prefix(close + 2);
    }
    if (text.substr(0, 11) == "parse error") {
        auto colon = text.find(": ");
        if (colon != std::string_view::npos) text.remove_prefix(colon + 2);
    }
    return std::string(text);
}

// Line and column of a byte offset: 1-based line; the column is the 1-based
// place of the offending byte, or at the end of the text the number of bytes
// on the last line (so an empty text stops at line 1, column 0).
std::string with_position(const std::string& description, std::string_view text,
                          std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, line_start = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    std::size_t column = offset - line_start + (offset < text.size() ? 1 : 0);
    return fmt::format("{} at line {} column {}", description, line, column);
}


}  // namespace

Result<json> parse_settings_text(std::string_view text) {
    // Measured before parsing, as the argument decoder does: a file nested
    // past the limit is refused without building it first.
    const std::size_t too_deep = offset_beyond_depth(text, static_cast<std::size_t>(kMaxNestingDepth));
    if (too_deep < text.size()) return make_error(with_position("recursion limit exceeded", text, too_deep));
    json value;
    try {
        value = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // e.byte counts the bytes read, the offending one included.
        std::size_t offset = e.byte == 0 ? 0 : e.byte - 1;
        return make_error(with_position(reader_description(e.what()), text, offset));
    } catch (const json::exception& e) {
        return make_error(reader_description(e.what()));
    }
    return value;
}

int nesting_depth(const json& value, int limit) {
    int deepest = 0;
    std::vector<std::pair<const json*, int>> pending{{&value, 1}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) continue;
        deepest = std::max(deepest, depth);
        if (deepest > limit) break;
        for (const auto& child : *node) pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

}  // namespace orvanta::settings::detail
