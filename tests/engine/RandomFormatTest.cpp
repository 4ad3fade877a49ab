/*
 * Checks the seeded random generator and the placeholder formatter by their results alone. Two
 * generators with one seed are drawn in step and compared, and formatted text is compared with
 * fixed strings or with what an output stream writes for the same value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>

#include "engine/Format.h"
#include "engine/Random.h"

namespace nomlet {
namespace {

TEST(RandomTest, SameSeedSameSequenceAndRangeBounds) {
    Random a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        // The upper bound is exclusive, so this draws from -3 to 3. Both generators must draw once
        // per pass, or their sequences drift apart.
        int x = a.Range(-3, 4);
        EXPECT_EQ(x, b.Range(-3, 4));
        EXPECT_GE(x, -3);
        EXPECT_LT(x, 4);
    }
    // An empty range gives back its bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(FormatTest, NumberedPlaceholdersAndZeroPadding) {
    struct Case {
        std::string pattern;
        std::string expected;
    };
    // Zero padding leaves text such as "Game" alone, doubled braces become single ones, and {5},
    // which has no argument, stays as written.
    const Case cases[] = {
        {"read: {0} {1} {2}", "read: Game 12 ok"},
        {"{2}{1}{0}", "ok12Game"},
        {"{0:00}:{1:D2}", "Game:12"},
        {"{{literal}} {5}", "{literal} {5}"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.pattern, "Game", 12, "ok"), c.expected) << c.pattern;
    EXPECT_EQ(Format("{0:00}:{1:00}", 2, 5), "02:05");
}

// Every kind of value reads as a stream writes it: integers of each width and sign at their
// limits, characters as characters, bools as words, floating point as the stream rounds it.
TEST(FormatTest, ValuesReadAsAStreamWritesThem) {
    auto streamed = [](const auto& value) {
        std::ostringstream out;
        out << value;
        return out.str();
    };
    EXPECT_EQ(Format("{0}", std::numeric_limits<int>::min()), streamed(std::numeric_limits<int>::min()));
    EXPECT_EQ(Format("{0}", -7), "-7");
    EXPECT_EQ(Format("{0}", 0u), "0");
    EXPECT_EQ(Format("{0}", std::numeric_limits<long long>::min()), streamed(std::numeric_limits<long long>::min()));
    EXPECT_EQ(Format("{0}", std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(Format("{0}", static_cast<short>(-32768)), "-32768");
    EXPECT_EQ(Format("{0}{1}", 'A', static_cast<unsigned char>('b')), "Ab");
    // Here the formatter departs from a default stream, which would write 1 and 0.
    EXPECT_EQ(Format("{0} {1}", true, false), "True False");
    EXPECT_EQ(Format("{0} {1}", 2.5, 1.0 / 3), streamed(2.5) + " " + streamed(1.0 / 3));
    // The width counts digits and not the sign, so D3 turns -4 into four characters.
    EXPECT_EQ(Format("{0:D3}", -4), "-004");
}

} // namespace
} // namespace nomlet
