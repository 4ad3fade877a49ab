#include "gameplay/FoodObjectPool.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace nomlet {
namespace {

// Releasing twice (or nothing) is refused in every build: a second copy in the pool would hand
// one object to two foods.
TEST(FoodObjectPoolTest, RefusesADoubleReleaseAndANullOne) {
    Engine engine;
    FoodObjectPool pool([] { return GameObject::Create("Food"); });
    GameObject* food = pool.Get();
    ASSERT_NE(food, nullptr);
    pool.Release(food);
    ASSERT_EQ(pool.CountInactive(), 1u);
    {
        ScopedLogCapture log;
        pool.Release(food);
        pool.Release(nullptr);
        EXPECT_TRUE(log.Contains("refused to release Food twice")) << log.Text();
        EXPECT_TRUE(log.Contains("refused to release no object")) << log.Text();
    }
    EXPECT_EQ(pool.CountInactive(), 1u);
    EXPECT_EQ(pool.Get(), food);
    GameObject* other = pool.Get();
    EXPECT_NE(other, food) << "the object was handed out once only";
    EXPECT_EQ(pool.CountAll(), 2u);
}

} // namespace
} // namespace nomlet
