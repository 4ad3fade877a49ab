/*
 * Checks how a pool reuses, refuses and discards objects by counting its callbacks in a log that
 * also owns the numbers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/ObjectPool.h"

namespace nomlet {
namespace {

// A pool of plain numbers that records what it did.
struct PoolLog {
    std::vector<std::unique_ptr<int>> made;
    int got = 0, released = 0, destroyed = 0;
    ObjectPool<int>::Callbacks Callbacks() {
        // The log keeps ownership of each int, so the destroy callback only counts and a discarded
        // pointer stays valid to compare. The lambdas hold this, so the log must outlive the pool.
        return {[this] { return made.emplace_back(std::make_unique<int>(static_cast<int>(made.size()))).get(); },
                [this](int*) { ++got; }, [this](int*) { ++released; }, [this](int*) { ++destroyed; }};
    }
};

TEST(ObjectPoolTest, ReleasedObjectsAreHandedOutAgainAndADoubleReleaseIsRefused) {
    PoolLog log;
    ObjectPool<int> pool(log.Callbacks(), 10, 2);
    int* a = pool.Get();
    int* b = pool.Get();
    EXPECT_NE(a, b);
    EXPECT_TRUE(pool.Release(a));
    EXPECT_FALSE(pool.Release(a)) << "held once, never twice";
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(pool.CountMade(), 2u);

    int* c = pool.Get();
    EXPECT_TRUE(pool.Release(a));
    EXPECT_TRUE(pool.Release(b));
    EXPECT_TRUE(pool.Release(c));
    EXPECT_EQ(pool.CountInactive(), 2u) << "beyond its maximum a pool discards";
    // With room for two, a and b are kept and c is destroyed; Clear then destroys the two held,
    // giving 3.
    EXPECT_EQ(log.destroyed, 1);
    pool.Clear();
    EXPECT_EQ(log.destroyed, 3);
    EXPECT_EQ(log.got, 4);
    EXPECT_EQ(log.released, 4);
}

} // namespace
} // namespace nomlet
