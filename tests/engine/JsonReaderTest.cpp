// The quick JSON reader builds exactly the tree nlohmann builds, number types included, or refuses
// the text (its callers then take nlohmann's parser, which says what is wrong).

#include "engine/JsonReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/BoundedJson.h"

namespace nomlet {
namespace {

// Equal values of equal types all the way down (nlohmann's == holds 1u equal to 1).
bool SameTree(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key() || !SameTree(*ia, *ib)) return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!SameTree(a[i], b[i])) return false;
        }
        return true;
    }
    if (a.is_number_float()) { // bit for bit: -0.0 is not 0.0
        const double x = a.get<double>(), y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

std::optional<nlohmann::json> NlohmannParse(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// Whatever the reader accepts nlohmann accepts, with the same tree; what nlohmann accepts the
// reader accepts too unless `mayRefuse`.
void ExpectAgrees(std::string_view text, bool mayRefuse, const std::string& label) {
    const std::optional<nlohmann::json> quick = JsonReader::ReadDocument(text, size_t{1} << 20, 64);
    const std::optional<nlohmann::json> full = NlohmannParse(text);
    if (quick) {
        ASSERT_TRUE(full) << label << ": accepted what nlohmann refuses";
        EXPECT_TRUE(SameTree(*quick, *full)) << label << ": " << quick->dump() << " vs " << full->dump();
    } else if (full && !mayRefuse) {
        ADD_FAILURE() << label << ": refused what nlohmann accepts";
    }
}

TEST(JsonReaderTest, BuildsNlohmannsTreeOrRefuses) {
    struct Case {
        const char* name;
        std::string text;
        bool mayRefuse = false;
    };
    const Case cases[] = {
        {"scalars", R"([true, false, null, "", "x"])"},
        {"number types", R"([0, 7, -0, -7, 1.5, -0.0, 1e3, 1E-3, 2.5e+2, 18446744073709551615, -9223372036854775808])"},
        {"keys in order, the last repeat kept", R"({"b": 1, "a": {"x": [1]}, "b": {"c": null}})"},
        {"white space everywhere", " \t\r\n{ \"a\" :\n[ 1 ,2 ] }\n "},
        {"empty containers", R"({"a": {}, "b": [], "c": [[], {}]})"},
        {"escapes", R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u98df\u0000", "\ud83c\udf54"])"},
        {"UTF-8 as it stands", "[\"食物 é \xF0\x9F\x8D\x94\"]"},
        {"nesting at the limit", std::string(64, '[') + std::string(64, ']')},
        {"nesting past the limit", std::string(65, '[') + std::string(65, ']'), true},
        {"beyond 64 bits becomes a double in nlohmann", "[18446744073709551616, -9223372036854775809]", true},
        {"an infinite double", "[1e999]", true},
        {"a byte-order mark", "\xEF\xBB\xBF[1]", true},
        // Refused by both.
        {"empty", ""},
        {"leading zero", "[01]"},
        {"bare minus", "[-]"},
        {"fraction without digits", "[1.]"},
        {"exponent without digits", "[1e+]"},
        {"plus sign", "[+1]"},
        {"trailing comma", "[1,]"},
        {"trailing text", "{} x"},
        {"two documents", "1 2"},
        {"unquoted key", "{a: 1}"},
        {"control byte in a string", "[\"a\tb\"]"},
        {"unknown escape", R"(["\x"])"},
        {"short unicode escape", R"(["\u12"])"},
        {"lone low surrogate", R"(["\udc00"])"},
        {"high surrogate without its pair", R"(["\ud800x"])"},
        {"high surrogate then another high one", R"(["\ud800\ud800"])"},
        {"overlong UTF-8", "[\"\xC0\xAF\"]"},
        {"UTF-16 surrogate in UTF-8", "[\"\xED\xA0\x80\"]"},
        {"past U+10FFFF", "[\"\xF4\x90\x80\x80\"]"},
        {"truncated UTF-8", "[\"\xE9\xA3\"]"},
        {"misspelt literal", "[tru]"},
        {"unclosed", R"({"a": [1)"},
        {"unterminated string", R"(["abc)"},
    };
    for (const Case& c : cases) ExpectAgrees(c.text, c.mayRefuse, c.name);
}

TEST(JsonReaderTest, AgreesWithNlohmannOnDamagedText) {
    // Every single-byte change of a text that uses each part of the grammar: the reader never
    // accepts what nlohmann refuses, nor builds another tree.
    const std::string text = R"({"name": "a\u00e9", "n": [-1.5e2, 0, 12], "o": {"t": true, "f": false, "z": null}})";
    const std::string replacements = "{}[]\":,.-+eE0123456789tfnul\\ \x01\x80\xC3";
    for (size_t i = 0; i < text.size(); ++i) {
        for (char r : replacements) {
            std::string damaged = text;
            damaged[i] = r;
            ExpectAgrees(damaged, false, "byte " + std::to_string(i) + " -> " + std::to_string(static_cast<unsigned char>(r)));
        }
        ExpectAgrees(text.substr(0, i), false, "cut at " + std::to_string(i));
    }
}

TEST(JsonReaderTest, BoundedParseGivesTheSameErrorsAndTrees) {
    // ParseBoundedJson reads through the quick reader first; what it refuses still gets the full
    // parser's message.
    Result<nlohmann::json> bad = ParseBoundedJson(R"({"Gold" 5})", "doc");
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.message().find("doc: not valid JSON: unexpected text at byte 8"), std::string::npos) << bad.message();
    Result<nlohmann::json> big = ParseBoundedJson("18446744073709551616", "doc");
    ASSERT_TRUE(big.ok());
    EXPECT_TRUE(big->is_number_float());
    Result<nlohmann::json> deep = ParseBoundedJson(std::string(65, '[') + std::string(65, ']'), "doc");
    ASSERT_FALSE(deep.ok());
    EXPECT_NE(deep.message().find("nested deeper than 64"), std::string::npos);
}

} // namespace
} // namespace nomlet
