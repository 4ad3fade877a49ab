/*
 * Checks the limits that ParseBoundedJson puts before the JSON parser, and the byte positions its
 * messages give.
 */
#include <gtest/gtest.h>

#include <string>

#include "protocol/BoundedJson.h"

namespace nomlet::protocol {
namespace {

// Nested(2) is "[[]]": valid JSON of 2 * depth bytes.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(BoundedJsonTest, DepthAndSizeAreCheckedBeforeParsing) {
    // 1000 bytes and 8 levels. In Nested(9) the ninth bracket is one too many, and counted from
    // zero it is byte 8.
    const JsonLimits limits{1000, 8};
    EXPECT_TRUE(ParseBoundedJson(Nested(8), limits).ok());
    Result<nlohmann::json> deep = ParseBoundedJson(Nested(9), limits);
    ASSERT_FALSE(deep);
    EXPECT_NE(deep.message().find("deeper than 8 levels (at byte 8)"), std::string::npos) << deep.message();
    // A stack-sized attack is refused by the scan, not by the parser running out of stack.
    EXPECT_FALSE(ParseBoundedJson(std::string(500000, '['), JsonLimits{}).ok());

    Result<nlohmann::json> large = ParseBoundedJson(std::string(1001, ' '), limits);
    ASSERT_FALSE(large);
    EXPECT_NE(large.message().find("1001 bytes is larger than the limit of 1000"), std::string::npos) << large.message();
}

TEST(BoundedJsonTest, BracketsInsideTextsDoNotCountAsNesting) {
    // The object and its array use up both levels. The escaped quote must not end the text for the
    // scan, or the brackets around it would count.
    const JsonLimits limits{1000, 2};
    Result<nlohmann::json> value = ParseBoundedJson(R"({"a":["[[[[{{{\"]]]"]})", limits);
    ASSERT_TRUE(value) << value.message();
    EXPECT_EQ((*value)["a"][0], "[[[[{{{\"]]]");
}

TEST(BoundedJsonTest, InvalidTextSaysWhere) {
    // Includes an empty text and a second value after a complete one.
    for (const char* text : {"", "{", "{\"a\":}", "[1,2", "nul", "{} {}"}) {
        Result<nlohmann::json> value = ParseBoundedJson(text);
        ASSERT_FALSE(value) << text;
        EXPECT_NE(value.message().find("not valid JSON (at byte"), std::string::npos) << value.message();
    }
}

} // namespace
} // namespace nomlet::protocol
