/*
 * Converts the text of one source cell to a record field and back. The ParseCell overloads share
 * ParseNumber for numbers and ParseList for lists, with ';' between elements and '|' between inner
 * lists; text is checked but kept as it stands. Failures come back as a Status whose message gains
 * the element and list position on its way up. FormatCell writes the same separators, and its
 * numbers use the shortest text that reads back to the same value.
 */
#include "config/SourceCell.h"

#include <charconv>
#include <cmath>

#include "config/RecordCodec.h"
#include "engine/Excerpt.h"

namespace nomlet::source {

namespace {
// Returns a view into the same text, so nothing is copied and the result lives only as long as the
// cell's text.
std::string_view Trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

std::string Quoted(std::string_view text) { return "\"" + Excerpt(text) + "\""; }

template <typename N>
Status ParseNumber(std::string_view text, N& out) {
    // from_chars does not skip leading blanks, and trailing ones would fail the check that the
    // whole text was used.
    const std::string_view t = Trim(text);
    if (t.empty()) return MakeError("empty; a number is needed");
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    N value{};
    std::from_chars_result r;
    if constexpr (std::is_integral_v<N>) {
        r = std::from_chars(begin, end, value, 10);
    } else {
        r = std::from_chars(begin, end, value, std::chars_format::general);
    }
    // For an int32_t, 3000000000 ends here, with its own message rather than being called not a
    // number.
    if (r.ec == std::errc::result_out_of_range) return MakeError(Quoted(t) + " is out of range");
    // from_chars stops at the first character that does not fit, so "12abc", or "1.5" for an
    // integer, succeeds with r.ptr short of end.
    if (r.ec != std::errc() || r.ptr != end) {
        return MakeError(Quoted(t) + (std::is_integral_v<N> ? " is not a whole number" : " is not a number"));
    }
    if constexpr (!std::is_integral_v<N>) {
        // from_chars accepts "inf" and "nan" as floating-point values, so they have to be refused
        // separately.
        if (!std::isfinite(value)) return MakeError(Quoted(t) + " is not a finite number");
    }
    // Written only after every check, so a failed parse leaves the caller's value alone.
    out = value;
    return Status::Ok();
}

// Gives one part more than there are separators, keeping empty ones: "1;;2" gives "1", "" and "2",
// and an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

template <typename N>
Status ParseList(std::string_view text, std::vector<N>& out) {
    out.clear();
    // A blank cell is an empty list. Without this, Split would hand ParseNumber one empty part,
    // which it refuses.
    if (Trim(text).empty()) return Status::Ok();
    const std::vector<std::string_view> parts = Split(text, ';');
    for (size_t i = 0; i < parts.size(); ++i) {
        N value{};
        Status s = ParseNumber(parts[i], value);
        // Positions count from 1, so "1;x;3" fails at element 2. An empty element, as after a
        // trailing ';', fails too.
        if (!s) return MakeError("element " + std::to_string(i + 1) + ": " + s.message());
        out.push_back(value);
    }
    return Status::Ok();
}

template <typename List>
std::string FormatList(const List& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ';';
        text += FormatCell(values[i]);
    }
    return text;
}
} // namespace

// Walks the text one character at a time: the lead byte gives the number n of continuation bytes
// and the top bits of the code point, and each continuation byte adds six more bits.
bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t n = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            // Reached by a continuation byte without a lead byte, and by 0xF8 and above.
            return false;
        }
        // i + n is the index of the character's last byte, so a sequence cut off by the end of the
        // text fails before it is read.
        if (i + n >= text.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by n: C0 80 decodes to 0, below the 0x80 that a two-byte form must
        // reach.
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

Status ParseCell(std::string_view text, int32_t& out) { return ParseNumber(text, out); }
Status ParseCell(std::string_view text, float& out) { return ParseNumber(text, out); }
Status ParseCell(std::string_view text, double& out) { return ParseNumber(text, out); }
Status ParseCell(std::string_view text, std::string_view& out) {
    if (!IsValidUtf8(text)) return MakeError("is not valid UTF-8 text (save the file as UTF-8)");
    // The game's texts end at a NUL, so one inside a cell would cut the text short unseen.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        return MakeError("holds a NUL byte (at byte " + std::to_string(nul + 1) + " of the cell)");
    }
    // The view points into the cell's text, with surrounding blanks kept, so that text must
    // outlive it.
    out = text;
    return Status::Ok();
}
Status ParseCell(std::string_view text, std::string& out) {
    std::string_view view;
    Status s = ParseCell(text, view);
    // On failure out keeps its old value.
    if (s) out = std::string(view);
    return s;
}
Status ParseCell(std::string_view text, std::vector<float>& out) { return ParseList(text, out); }
Status ParseCell(std::string_view text, std::vector<int32_t>& out) { return ParseList(text, out); }
Status ParseCell(std::string_view text, IntListList& out) {
    out.clear();
    // A blank cell means no inner lists, whereas a blank part between bars is an empty inner list:
    // "1;2||3" gives [1,2], [] and [3].
    if (Trim(text).empty()) return Status::Ok();
    const std::vector<std::string_view> parts = Split(text, '|');
    for (size_t i = 0; i < parts.size(); ++i) {
        std::vector<int32_t> inner;
        Status s = ParseList(parts[i], inner);
        // Puts the list position before the element's: "1|2;x" fails at list 2, element 2.
        if (!s) return MakeError("list " + std::to_string(i + 1) + ": " + s.message());
        out.push_back(inner);
    }
    return Status::Ok();
}

std::string FormatCell(int32_t value) { return record::ValueText(value); }
std::string FormatCell(float value) { return record::ValueText(value); }
std::string FormatCell(double value) { return record::ValueText(value); }
std::string FormatCell(std::string_view value) { return std::string(value); }
std::string FormatCell(const std::vector<float>& value) { return FormatList(value); }
std::string FormatCell(const std::vector<int32_t>& value) { return FormatList(value); }
std::string FormatCell(const IntListList& value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (i > 0) text += '|';
        // No brackets are written, unlike ValueText: [[101,5],[102,1]] becomes "101;5|102;1", the
        // form ParseCell splits.
        text += FormatList(value[i]);
    }
    return text;
}

} // namespace nomlet::source
