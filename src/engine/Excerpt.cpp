#include "engine/Excerpt.h"

#include <algorithm>
#include <cstdio>

namespace nomlet {

std::string Excerpt(std::string_view value, size_t maxChars) {
    std::string out;
    out.reserve(std::min(value.size(), maxChars * 4) + 4);
    size_t chars = 0;
    for (size_t i = 0; i < value.size();) {
        const auto c = static_cast<unsigned char>(value[i]);
        // A character is a lead byte with the continuation bytes that follow it, so a cut never
        // splits a UTF-8 sequence.
        size_t length = 1;
        while (c >= 0xC0 && i + length < value.size() &&
               (static_cast<unsigned char>(value[i + length]) & 0xC0) == 0x80 && length < 4) {
            ++length;
        }
        if (chars == maxChars) {
            out += "…";
            break;
        }
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out.append(value.substr(i, length));
        }
        ++chars;
        i += length;
    }
    return out;
}

} // namespace nomlet
