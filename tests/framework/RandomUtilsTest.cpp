/*
 * Checks the range, the rate limits and the repeatability of the random helpers. The helpers are
 * static calls that take no engine, so each test first creates an engine with a fixed seed and
 * then draws.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "framework/RandomUtils.h"

namespace nomlet {
namespace {

EngineOptions SeededOptions(uint64_t seed) {
    EngineOptions options;
    options.workerThreads = 1;
    options.seed = seed;
    return options;
}

TEST(RandomUtilsTest, RandomRangeStaysInsideTheHalfOpenRange) {
    Engine engine(SeededOptions(7));
    bool sawMin = false;
    bool sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        const int r = RandomUtils::RandomRange(-3, 4);
        ASSERT_GE(r, -3);
        ASSERT_LT(r, 4);
        sawMin |= r == -3;
        sawTop |= r == 3;
    }
    // The range holds seven values, -3 to 3, so 2000 draws should meet both ends.
    EXPECT_TRUE(sawMin && sawTop);
    EXPECT_EQ(RandomUtils::RandomRange(5, 5), 5);
}

TEST(RandomUtilsTest, RandomRateBounds) {
    Engine engine(SeededOptions(11));
    int half = 0;
    for (int i = 0; i < 10000; ++i) {
        ASSERT_TRUE(RandomUtils::RandomRate(1.0f));
        ASSERT_TRUE(RandomUtils::RandomRate(3.0f));
        ASSERT_FALSE(RandomUtils::RandomRate(0.0f));
        ASSERT_FALSE(RandomUtils::RandomRate(-1.0f));
        half += RandomUtils::RandomRate(0.5f) ? 1 : 0;
    }
    // For 10000 even draws the standard deviation is 50, so 300 allows six of them.
    EXPECT_NEAR(half, 5000, 300);
}

TEST(RandomUtilsTest, SameSeedSameDraws) {
    std::vector<int> first;
    std::vector<int> second;
    {
        // The first engine is gone before the second starts, so both sequences begin from the
        // seed.
        Engine engine(SeededOptions(42));
        for (int i = 0; i < 20; ++i) first.push_back(RandomUtils::RandomRange(0, 1000));
    }
    {
        Engine engine(SeededOptions(42));
        for (int i = 0; i < 20; ++i) second.push_back(RandomUtils::RandomRange(0, 1000));
    }
    EXPECT_EQ(first, second);
}

} // namespace
} // namespace nomlet
