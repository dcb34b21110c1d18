#pragma once
// Nesting of arrays and objects in JSON text, measured before the text is
// parsed: the parser, copying and writing all recurse, so text nested deep
// enough would overflow the stack.
#include <cstddef>
#include <string_view>

namespace orvanta {

// Offset of the first bracket that opens a level beyond `limit`, or the
// text's size when there is none. Brackets inside strings do not count.
inline std::size_t offset_beyond_depth(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return text.size();
}

}  // namespace orvanta
