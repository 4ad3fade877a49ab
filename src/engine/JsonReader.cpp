/*
 * Parses JSON by recursive descent over one shared cursor, at_. Value picks the form from the next
 * byte and calls itself for members and items, while String hands escapes and non-ASCII bytes to
 * Escape and Utf8Sequence. White space is skipped only by Peek, Consume and AtEnd, so Literal and
 * Number rely on Value having peeked first. A false return does not rewind the cursor or reset the
 * output, so after a refusal both the reader and the partly built value are to be dropped, as
 * ReadDocument does.
 */
#include "engine/JsonReader.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace nomlet {

namespace {

// Bytes that stand for themselves inside a string: printable ASCII but the quote and backslash.
constexpr std::array<bool, 256> MakePlain() {
    std::array<bool, 256> plain{};
    // Bytes from 0x80 up stay false, which makes String stop at them and have the sequence
    // checked.
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return plain;
}
constexpr std::array<bool, 256> kPlain = MakePlain();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // No digit has this value, so callers test for a negative result.
    return -1;
}

// The code point's bits are split into groups of six from the low end, and the lead byte takes the
// rest: U+20AC becomes E2 82 AC. Surrogates are not checked here; Escape has refused or combined
// them before the call.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::optional<nlohmann::json> JsonReader::ReadDocument(std::string_view text, size_t maxBytes, int maxDepth) {
    if (text.size() > maxBytes) return std::nullopt;
    JsonReader reader(text, maxDepth);
    nlohmann::json value;
    // AtEnd refuses text after the first value, such as `1 2`.
    if (!reader.Value(value, 0) || !reader.AtEnd()) return std::nullopt;
    return value;
}

bool JsonReader::Literal(std::string_view word) {
    // The length is compared first, so the view never reaches past the end of the text.
    if (static_cast<size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
}

bool JsonReader::Value(nlohmann::json& out, int depth) {
    switch (Peek()) {
    case '{': {
        // `depth` counts the containers already open, so with a limit of 1 `[]` passes (0 + 1) but
        // the inner list of `[[]]` is refused (1 + 1). The test comes before the recursion, which
        // bounds the stack use too.
        if (depth + 1 > maxDepth_) return false;
        ++at_;
        out = nlohmann::json::object();
        // The empty object is settled here because the loop below demands a member on each pass;
        // that also refuses a trailing comma, as in `{"a":1,}`.
        if (Consume('}')) return true;
        auto& members = out.get_ref<nlohmann::json::object_t&>();
        std::string key;
        do {
            // String clears `key` before filling it, so reusing it after the move below is fine.
            if (!String(key) || !Consume(':')) return false;
            // Repeated keys: the last value stays, as nlohmann keeps it.
            if (!Value(members[std::move(key)], depth + 1)) return false;
        } while (Consume(','));
        return Consume('}');
    }
    case '[': {
        if (depth + 1 > maxDepth_) return false;
        ++at_;
        out = nlohmann::json::array();
        if (Consume(']')) return true;
        auto& items = out.get_ref<nlohmann::json::array_t&>();
        items.reserve(4); // most lists are vectors and colours: one allocation instead of three
        do {
            // The new item is filled in place. The reference holds during the nested call because
            // this list grows again only after that call returns.
            if (!Value(items.emplace_back(), depth + 1)) return false;
        } while (Consume(','));
        return Consume(']');
    }
    case '"': {
        std::string text;
        if (!String(text)) return false;
        out = std::move(text);
        return true;
    }
    case 't':
        out = true;
        return Literal("true");
    case 'f':
        out = false;
        return Literal("false");
    case 'n':
        out = nullptr;
        return Literal("null");
    default:
        // Peek's 0 at the end of the text also lands here, and Number refuses it for want of a
        // digit.
        return Number(out);
    }
}

bool JsonReader::Number(nlohmann::json& out) {
    const char* start = at_;
    const char* p = at_;
    if (p < end_ && *p == '-') ++p;
    if (p == end_ || !IsDigit(*p)) return false;
    // A leading zero stands alone: for `012` the cursor stops at the 1, and the caller refuses the
    // text because it finds neither a separator nor the end.
    if (*p == '0') {
        ++p;
    } else {
        while (p < end_ && IsDigit(*p)) ++p;
    }
    // A fraction or an exponent makes the number a double even when its value is whole, so `1e2`
    // is stored as 100.0.
    bool integer = true;
    if (p < end_ && *p == '.') {
        integer = false;
        ++p;
        if (p == end_ || !IsDigit(*p)) return false;
        while (p < end_ && IsDigit(*p)) ++p;
    }
    if (p < end_ && (*p == 'e' || *p == 'E')) {
        integer = false;
        ++p;
        if (p < end_ && (*p == '+' || *p == '-')) ++p;
        if (p == end_ || !IsDigit(*p)) return false;
        while (p < end_ && IsDigit(*p)) ++p;
    }
    at_ = p;
    // Typed as nlohmann types them: whole numbers without a sign unsigned, with one signed. Out of
    // range values (which nlohmann turns into doubles, or infinities) are left to it.
    if (integer && *start != '-') {
        uint64_t value = 0;
        const auto [end, error] = std::from_chars(start, p, value);
        if (error != std::errc() || end != p) return false;
        out = value;
    } else if (integer) {
        int64_t value = 0;
        const auto [end, error] = std::from_chars(start, p, value);
        if (error != std::errc() || end != p) return false;
        out = value;
    } else {
        double value = 0;
        const auto [end, error] = std::from_chars(start, p, value);
        if (error != std::errc() || end != p) return false;
        out = value;
    }
    return true;
}

bool JsonReader::String(std::string& out) {
    if (!Consume('"')) return false;
    out.clear();
    while (true) {
        const char* run = at_;
        while (at_ < end_ && kPlain[static_cast<unsigned char>(*at_)]) ++at_;
        // A whole run of plain bytes is appended at once; only the byte that ended it needs a
        // closer look.
        out.append(run, at_);
        if (at_ == end_) return false;
        const auto c = static_cast<unsigned char>(*at_);
        if (c == '"') {
            ++at_;
            return true;
        }
        if (c == '\\') {
            ++at_;
            if (!Escape(out)) return false;
        } else if (c >= 0x80) {
            if (!Utf8Sequence(out)) return false;
        } else {
            return false; // a control character must be escaped
        }
    }
}

bool JsonReader::Escape(std::string& out) {
    if (at_ == end_) return false;
    const char c = *at_++;
    switch (c) {
    case '"': out.push_back('"'); return true;
    case '\\': out.push_back('\\'); return true;
    case '/': out.push_back('/'); return true;
    case 'b': out.push_back('\b'); return true;
    case 'f': out.push_back('\f'); return true;
    case 'n': out.push_back('\n'); return true;
    case 'r': out.push_back('\r'); return true;
    case 't': out.push_back('\t'); return true;
    case 'u': break;
    default: return false;
    }
    auto hex4 = [this](uint32_t& value) {
        // All four digits must be there before any is read, since the loop does not check the end
        // itself.
        if (end_ - at_ < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexValue(*at_++);
            if (digit < 0) return false;
            // Each digit moves the earlier ones up four bits, so `00e9` gives 0xE9.
            value = value << 4 | static_cast<uint32_t>(digit);
        }
        return true;
    };
    uint32_t cp = 0;
    if (!hex4(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false; // a low surrogate alone
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        uint32_t low = 0;
        if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
        at_ += 2;
        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, cp);
    return true;
}

// One well-formed UTF-8 sequence (no overlong forms, surrogates or code points past U+10FFFF),
// the same ranges nlohmann accepts.
bool JsonReader::Utf8Sequence(std::string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(at_);
    const size_t left = static_cast<size_t>(end_ - at_);
    // Reading the lead needs at least one byte left, which String has checked before calling.
    const unsigned char lead = p[0];
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a smaller second byte would be an overlong form of a shorter sequence; after ED
        // a larger one would encode a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // The same for four bytes: F0 needs 90 or more to reach U+10000, and F4 at most 8F to stay
        // within U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // Stray continuation bytes, C0 and C1 (overlong forms only) and leads above F4.
        return false;
    }
    // `left` is tested first, so a sequence cut off by the end of the text is refused without
    // reading past it.
    if (left < length || p[1] < low || p[1] > high) return false;
    for (size_t i = 2; i < length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF) return false;
    }
    out.append(at_, length);
    at_ += length;
    return true;
}

} // namespace nomlet
