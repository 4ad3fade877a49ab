/*
 * Checks and takes apart text that arrives in requests: multipart forms, texts and keys to be
 * stored, and numbers in queries. For a form, MultipartBoundary reads the boundary out of the
 * content type and ParseMultipartForm then splits the body with it. The functions keep no state
 * and report bad input as an error value that names the rule it broke.
 */
#include "server/RequestInput.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>

namespace nomlet::server {

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 0x7f would be where char is signed.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The value of `name=` in a header's parameters ("form-data; name=\"x\""), unquoted.
std::optional<std::string> Parameter(std::string_view header, std::string_view name) {
    size_t at = 0;
    while (at < header.size()) {
        size_t semicolon = header.find(';', at);
        if (semicolon == std::string_view::npos) semicolon = header.size();
        std::string_view part = Trim(header.substr(at, semicolon - at));
        at = semicolon + 1;
        const size_t equals = part.find('=');
        // Only the header's side is lowered, so callers must pass the name in lower case. The
        // first match wins.
        if (equals == std::string_view::npos || Lower(Trim(part.substr(0, equals))) != name) continue;
        std::string_view value = Trim(part.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"') {
            // A quoted value ends at the next quote; a quoted semicolon is not a separator.
            const size_t start = static_cast<size_t>(value.data() - header.data()) + 1;
            // Searches the whole header, because the part was cut at the first semicolon:
            // name="a;b" gives the part name="a, and the search finds the quote after b.
            const size_t close = header.find('"', start);
            if (close == std::string_view::npos) return std::nullopt;
            return std::string(header.substr(start, close - start));
        }
        return std::string(value);
    }
    return std::nullopt;
}

} // namespace

Result<std::string> MultipartBoundary(std::string_view contentType) {
    const size_t semicolon = contentType.find(';');
    // Without a semicolon the position is npos, and substr then takes the whole text, so a bare
    // type is still recognised and gets the more exact error below.
    if (Lower(Trim(contentType.substr(0, semicolon))) != "multipart/form-data") {
        return MakeError("form: the content type is not multipart/form-data");
    }
    if (semicolon == std::string_view::npos) return MakeError("form: the content type names no boundary");
    std::optional<std::string> boundary = Parameter(contentType.substr(semicolon + 1), "boundary");
    // A quoted boundary that never closes also ends here, as Parameter returns nothing for it.
    if (!boundary || boundary->empty() || boundary->size() > 70) return MakeError("form: the boundary is missing or longer than 70");
    return *boundary;
}

Result<std::map<std::string, std::string, std::less<>>> ParseMultipartForm(std::string_view body, std::string_view boundary,
                                                                           size_t maxFields) {
    if (boundary.empty()) return MakeError("form: empty boundary");
    const std::string delimiter = "--" + std::string(boundary);
    std::map<std::string, std::string, std::less<>> fields;
    // The first delimiter opens the first part (a preamble before it is ignored).
    size_t at = body.find(delimiter);
    if (at == std::string_view::npos) return MakeError("form: no boundary in the body");
    at += delimiter.size();
    for (;;) {
        // At the top of each round, `at` is just past a delimiter. At the end of the body substr
        // gives an empty view, so a cut-off form falls through to the error below. Text after the
        // closing delimiter is ignored.
        if (body.substr(at, 2) == "--") return fields; // the closing delimiter
        if (body.substr(at, 2) != "\r\n") return MakeError("form: a boundary is not followed by a line break");
        at += 2;
        const size_t headersEnd = body.find("\r\n\r\n", at);
        if (headersEnd == std::string_view::npos) return MakeError("form: a part's headers do not end");
        std::optional<std::string> name;
        std::string_view headers = body.substr(at, headersEnd - at);
        while (!headers.empty()) {
            // The last header line has no line break left in this view, so find returns npos and
            // the line runs to the end. The same cap below keeps remove_prefix within the view.
            const size_t lineEnd = std::min(headers.find("\r\n"), headers.size());
            const std::string_view line = headers.substr(0, lineEnd);
            headers.remove_prefix(std::min(lineEnd + 2, headers.size()));
            const size_t colon = line.find(':');
            if (colon == std::string_view::npos) return MakeError("form: a part header without a colon");
            // Other part headers, such as a content type, are allowed and skipped.
            if (Lower(Trim(line.substr(0, colon))) != "content-disposition") continue;
            const std::string_view disposition = line.substr(colon + 1);
            const size_t semicolon = disposition.find(';');
            if (Lower(Trim(disposition.substr(0, semicolon))) != "form-data" || semicolon == std::string_view::npos) {
                return MakeError("form: a part is not form-data");
            }
            name = Parameter(disposition.substr(semicolon + 1), "name");
        }
        if (!name || name->empty()) return MakeError("form: a part without a name");
        const size_t valueStart = headersEnd + 4;
        // The line break before a delimiter belongs to the delimiter, not to the value. With
        // boundary X, a value of 1 is followed by CR LF and --X, and only the 1 is stored; a value
        // with nothing before that break is stored as empty.
        const size_t next = body.find("\r\n" + delimiter, valueStart);
        if (next == std::string_view::npos) return MakeError("form: the body ends inside a part");
        // Tested before the insert, so exactly maxFields fields pass and the next one is refused.
        if (fields.size() >= maxFields) return MakeError("form: more than " + std::to_string(maxFields) + " fields");
        if (!fields.emplace(*name, std::string(body.substr(valueStart, next - valueStart))).second) {
            return MakeError("form: the field " + *name + " comes twice");
        }
        // Skips the CR LF and the delimiter, which puts `at` back where the loop expects it.
        at = next + 2 + delimiter.size();
    }
}

namespace {

bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        uint32_t point = c;
        if (c >= 0x80) {
            // The lead byte gives the length and the top bits of the code point. 0xc0 and 0xc1
            // could only start overlong forms and are left out, which is why two-byte forms need
            // no check further down.
            if (c >= 0xc2 && c <= 0xdf) length = 2, point = c & 0x1f;
            else if (c >= 0xe0 && c <= 0xef) length = 3, point = c & 0x0f;
            else if (c >= 0xf0 && c <= 0xf4) length = 4, point = c & 0x07;
            else return false;
            // Must come before the loop, which would otherwise read past the end of a cut-off
            // sequence.
            if (i + length > text.size()) return false;
            for (size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xc0) != 0x80) return false;
                // Each following byte adds six bits: e2 82 ac starts at 2, becomes 2 * 64 + 2 =
                // 130, then 130 * 64 + 44 = 8364, which is U+20AC.
                point = (point << 6) | (next & 0x3f);
            }
            // Overlong forms, surrogates and points past U+10FFFF are not UTF-8.
            if ((length == 3 && point < 0x800) || (length == 4 && (point < 0x10000 || point > 0x10ffff)) ||
                (point >= 0xd800 && point <= 0xdfff)) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

} // namespace

Status CheckStoredText(std::string_view what, std::string_view text, size_t maxBytes) {
    // The limit counts bytes, not characters. An empty text passes.
    if (text.size() > maxBytes) return MakeError(std::string(what) + ": longer than " + std::to_string(maxBytes) + " bytes");
    // NUL is valid UTF-8, so the check below would let it through.
    if (text.find('\0') != std::string_view::npos) return MakeError(std::string(what) + ": holds a NUL character");
    if (!IsUtf8(text)) return MakeError(std::string(what) + ": not UTF-8");
    return Status::Ok();
}

Status CheckStorageKey(std::string_view key) {
    if (key.empty() || key.size() > 128) return MakeError("storage key: must be 1 to 128 bytes");
    if (!IsUtf8(key)) return MakeError("storage key: not UTF-8");
    if (key == "." || key == "..") return MakeError("storage key: may not be a dot segment");
    // Unsigned, so that the bytes of non-ASCII characters stay above 0x20. As signed chars they
    // would be negative and be refused as control characters.
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return MakeError("storage key: may not hold slashes or control characters");
    }
    return Status::Ok();
}

Result<int32_t> QueryNumber(std::string_view name, std::string_view text, int32_t fallback, int32_t low, int32_t high) {
    // An absent value gives the fallback as it is, without testing it against the range.
    if (text.empty()) return fallback;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12x" parses as 12 and is caught
    // only by comparing `end`. A number too large for int32_t sets the error instead of wrapping.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return MakeError("query: " + std::string(name) + " must be a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high));
    }
    return value;
}

} // namespace nomlet::server
