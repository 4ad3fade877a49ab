#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Format.h"
#include "engine/Random.h"

namespace nomlet {
namespace {

TEST(RandomTest, SameSeedSameSequenceAndRangeBounds) {
    Random a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        int x = a.Range(-3, 4);
        EXPECT_EQ(x, b.Range(-3, 4));
        EXPECT_GE(x, -3);
        EXPECT_LT(x, 4);
    }
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(FormatTest, NumberedPlaceholdersAndZeroPadding) {
    struct Case {
        std::string pattern;
        std::string expected;
    };
    const Case cases[] = {
        {"read: {0} {1} {2}", "read: Game 12 ok"},
        {"{2}{1}{0}", "ok12Game"},
        {"{0:00}:{1:D2}", "Game:12"},
        {"{{literal}} {5}", "{literal} {5}"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.pattern, "Game", 12, "ok"), c.expected) << c.pattern;
    EXPECT_EQ(Format("{0:00}:{1:00}", 2, 5), "02:05");
    // Integers of every width as a stream writes them; characters stay characters.
    EXPECT_EQ(Format("{0} {1} {2} {3}", -7, INT64_MIN, UINT64_MAX, static_cast<short>(-300)), "-7 -9223372036854775808 18446744073709551615 -300");
    EXPECT_EQ(Format("{0}{1} {2}", 'x', static_cast<unsigned char>('y'), 2.5), "xy 2.5");
    EXPECT_EQ(Format("{0:000}", -4), "-004");
}

} // namespace
} // namespace nomlet
