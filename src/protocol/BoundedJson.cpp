/*
 * Screens a JSON text by size and then by nesting, and only then parses it, turning the parser's
 * exception into an error value. The size test comes first, which also bounds the length of the
 * depth scan.
 */
#include "protocol/BoundedJson.h"

#include <string>

namespace nomlet::protocol {

namespace {

// The first byte at which the nesting passes `maxDepth`, or npos. Brackets inside strings do not
// count; an unbalanced text is left for the parser to refuse.
size_t TooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            // An escaped character never ends the string: in \" the quote is skipped, while in \\"
            // the second backslash is skipped and the quote closes.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // With maxDepth 2, the text [[[ is refused at byte 2.
            if (++depth > maxDepth) return at;
        } else if (c == '}' || c == ']') {
            // May drop below zero on a stray closer, which the parser then refuses at that spot.
            --depth;
        }
    }
    return std::string_view::npos;
}

} // namespace

Result<nlohmann::json> ParseBoundedJson(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes) {
        return MakeError("JSON text of " + std::to_string(text.size()) + " bytes is larger than the limit of " +
                         std::to_string(limits.maxBytes));
    }
    if (const size_t at = TooDeepAt(text, limits.maxDepth); at != std::string_view::npos) {
        return MakeError("JSON text nests deeper than " + std::to_string(limits.maxDepth) + " levels (at byte " +
                         std::to_string(at) + ")");
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return MakeError("not valid JSON (at byte " + std::to_string(e.byte) + ")");
    }
}

} // namespace nomlet::protocol
