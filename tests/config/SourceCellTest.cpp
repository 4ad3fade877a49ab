/*
 * Checks the conversion between the text of one cell in a source table and a typed value, in both
 * directions. ParseCell fills its second argument and returns a status whose message gives the
 * reason, with positions counted from 1. FormatCell must write text that parses back to the same
 * value, and cell text must be valid UTF-8 without NUL bytes.
 */
#include "config/SourceCell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nomlet::source {
namespace {

TEST(SourceCellTest, ParsesEveryFieldType) {
    int32_t i = 0;
    ASSERT_TRUE(ParseCell(" -12 ", i).ok());
    EXPECT_EQ(i, -12);
    float f = 0;
    ASSERT_TRUE(ParseCell("1e-3", f).ok());
    EXPECT_EQ(f, 1e-3f);
    double d = 0;
    // Too large for an int32, yet exact as a double.
    ASSERT_TRUE(ParseCell("5000000000", d).ok());
    EXPECT_EQ(d, 5e9);
    std::string s;
    ASSERT_TRUE(ParseCell(" 黄金 ", s).ok());
    EXPECT_EQ(s, " 黄金 "); // texts are kept as written
    std::vector<float> floats;
    ASSERT_TRUE(ParseCell("1;1.5; 2", floats).ok());
    EXPECT_EQ(floats, (std::vector<float>{1, 1.5f, 2}));
    // Starts with an element so that the test shows an empty cell clears the list.
    std::vector<int32_t> ints{9};
    ASSERT_TRUE(ParseCell("", ints).ok());
    EXPECT_TRUE(ints.empty());
    IntListList prizes;
    // ";" parts the ints of a list and "|" parts the lists, so "||" leaves an empty list between
    // its neighbours.
    ASSERT_TRUE(ParseCell("101;30|301;30||102;55", prizes).ok());
    EXPECT_EQ(prizes, (IntListList{{101, 30}, {301, 30}, {}, {102, 55}}));
}

TEST(SourceCellTest, BadCellsSayWhy) {
    struct Case {
        std::string text;
        std::string reason;
    };
    int32_t i = 0;
    for (const Case& c : {Case{"", "empty; a number is needed"}, Case{"1.5", "\"1.5\" is not a whole number"},
                          Case{"3000000000", "\"3000000000\" is out of range"}, Case{"12a", "\"12a\" is not a whole number"}}) {
        Status s = ParseCell(c.text, i);
        ASSERT_FALSE(s.ok()) << c.text;
        EXPECT_EQ(s.message(), c.reason);
    }
    float f = 0;
    // A comma is not taken as a decimal point.
    EXPECT_EQ(ParseCell("1,5", f).message(), "\"1,5\" is not a number");
    EXPECT_EQ(ParseCell("inf", f).message(), "\"inf\" is not a finite number");
    std::vector<float> list;
    EXPECT_EQ(ParseCell("1;x;3", list).message(), "element 2: \"x\" is not a number");
    // An empty cell is an empty list, but an empty element between two separators is an error.
    EXPECT_EQ(ParseCell("1;;3", list).message(), "element 2: empty; a number is needed");
    IntListList lists;
    // The first list, 1 and 2, is good; the fault is the second element of the second list.
    EXPECT_EQ(ParseCell("1;2|3;y", lists).message(), "list 2: element 2: \"y\" is not a whole number");
    std::string text;
    // 0xC3 opens a two-byte character, but a space follows it.
    EXPECT_FALSE(ParseCell("bad \xC3 byte", text).ok());
    // The length is given because a string_view made from the literal alone would stop at the NUL.
    // Index 2 is reported as byte 3.
    EXPECT_EQ(ParseCell(std::string_view("ab\0c", 4), text).message(), "holds a NUL byte (at byte 3 of the cell)");
    // A huge bad cell is quoted cut short.
    const std::string huge(10u << 20, '7');
    const std::string message = ParseCell(huge + "x", i).message();
    // The digits overflow before the "x" matters, so the reason is the range. The quote keeps 80
    // digits, which stops a cell of 10 MiB from flooding the log.
    EXPECT_EQ(message, "\"" + std::string(80, '7') + "…\" is out of range");
}

TEST(SourceCellTest, FormattedValuesParseBackExactly) {
    // Values that need care with digits or exponent: 3.4e38f is close to the largest float, and
    // 16777217 has no float of its own and is rounded before it gets here.
    for (float v : {0.1f, 1.05f, 1.2f, 2.9f, 1e-7f, 3.4e38f, 16777217.0f, 1e6f}) {
        float back = 0;
        ASSERT_TRUE(ParseCell(FormatCell(v), back).ok()) << FormatCell(v);
        EXPECT_EQ(back, v) << FormatCell(v);
    }
    // denorm_min() is the smallest positive double; parsing must not turn it into zero or call it
    // out of range.
    for (double v : {0.1, 5e9, 1.0 / 3.0, 1e300, std::numeric_limits<double>::denorm_min()}) {
        double back = 0;
        ASSERT_TRUE(ParseCell(FormatCell(v), back).ok()) << FormatCell(v);
        EXPECT_EQ(back, v);
    }
    EXPECT_EQ(FormatCell(1e6f), "1000000");
    EXPECT_EQ(FormatCell(0.1f), "0.1");
    EXPECT_EQ(FormatCell(IntListList{{101, 30}, {102, 5}}), "101;30|102;5");
}

TEST(SourceCellTest, Utf8Validation) {
    // Covers characters of one, three and four bytes.
    EXPECT_TRUE(IsValidUtf8("abc 黄金 😀"));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));         // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80")); // past U+10FFFF
    // 0xE9 opens a three-byte character and only one more byte follows.
    EXPECT_FALSE(IsValidUtf8("\xE9\xBB"));         // cut short
}

} // namespace
} // namespace nomlet::source
