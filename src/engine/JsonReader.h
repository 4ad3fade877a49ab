#pragma once
// A quick reader of JSON text that builds nlohmann values directly: one pass, no copy of each
// token, no per-byte bookkeeping for error positions. It accepts exactly the texts that
// nlohmann::json::parse accepts and builds the same values (object members in key order, the last
// of repeated keys kept; unsigned, signed and floating numbers as nlohmann types them), except
// that it refuses a few valid but rare forms (a byte-order mark, numbers out of the double or
// 64-bit range). It never says why it refused: the caller then runs ParseBoundedJson on the same
// text, which gives the message. The limits on size and nesting are the same as there.
//
// Readers of larger formats built on JSON (the prefab tree) use the pieces directly: Peek and
// Consume for their own objects, Value for everything below.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace nomlet {

class JsonReader {
public:
    JsonReader(std::string_view text, int maxDepth) : at_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

    // The whole of `text` as one value; nullopt when it is refused.
    static std::optional<nlohmann::json> ReadDocument(std::string_view text, size_t maxBytes, int maxDepth);

    // The next byte after white space, or 0 at the end of the text.
    char Peek() {
        SkipSpace();
        return at_ < end_ ? *at_ : '\0';
    }
    // Skips white space and `c`; false when the next byte is not `c`.
    bool Consume(char c) {
        if (Peek() != c) return false;
        ++at_;
        return true;
    }
    // A string token (after white space); `out` is replaced.
    bool String(std::string& out);
    // Any value, nested at most to the reader's depth counting `depth` containers already open.
    bool Value(nlohmann::json& out, int depth);
    // True when only white space is left.
    bool AtEnd() {
        SkipSpace();
        return at_ == end_;
    }

private:
    void SkipSpace() {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }
    bool Literal(std::string_view word);
    bool Number(nlohmann::json& out);
    bool Escape(std::string& out);
    bool Utf8Sequence(std::string& out);

    const char* at_;
    const char* end_;
    int maxDepth_;
};

} // namespace nomlet
