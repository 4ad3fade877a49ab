#include "engine/BoundedJson.h"

namespace nomlet {

namespace {
std::string Prefix(std::string_view origin) { return origin.empty() ? std::string() : std::string(origin) + ": "; }

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where a scan of `text` ends: inside a string, with containers left open, or neither.
struct ScanEnd {
    bool inString = false;
    int openDepth = 0;
};

ScanEnd ScanToEnd(std::string_view text) {
    ScanEnd end;
    bool escaped = false;
    for (char c : text) {
        if (end.inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') end.inString = false;
        } else if (c == '"') {
            end.inString = true;
        } else if (c == '[' || c == '{') {
            ++end.openDepth;
        } else if ((c == ']' || c == '}') && end.openDepth > 0) {
            --end.openDepth;
        }
    }
    return end;
}
} // namespace

Status CheckJsonBounds(std::string_view text, std::string_view origin, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes) {
        return MakeError(Prefix(origin) + std::to_string(text.size()) + " bytes of JSON is more than the limit of " +
                         std::to_string(limits.maxBytes));
    }
    // The parser's lexer ends strings at the same quotes, so up to the first syntax error (where
    // it stops) its nesting never exceeds the depth counted here.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limits.maxDepth) {
                return MakeError(Prefix(origin) + "JSON nested deeper than " + std::to_string(limits.maxDepth) +
                                 " levels (at byte " + std::to_string(i) + ")");
            }
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return Status::Ok();
}

namespace detail {
std::string JsonParseProblem(std::string_view text, std::string_view origin, size_t offset) {
    bool blank = true;
    for (char c : text) blank = blank && IsJsonSpace(c);
    if (blank) return Prefix(origin) + "not valid JSON: the text is empty";
    const ScanEnd end = ScanToEnd(text);
    // nlohmann counts bytes from 1 and reports the end of the text as byte n + 1.
    if (offset > text.size()) {
        return Prefix(origin) + "not valid JSON: truncated, the text ends at byte " + std::to_string(text.size()) +
               (end.inString ? " inside a string" : end.openDepth > 0 ? " with " + std::to_string(end.openDepth) +
                                                                        " unclosed array(s) or object(s)"
                                                                      : "");
    }
    return Prefix(origin) + "not valid JSON: unexpected text at byte " + std::to_string(offset == 0 ? 0 : offset - 1);
}
} // namespace detail

} // namespace nomlet
