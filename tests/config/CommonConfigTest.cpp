/*
 * Checks the two icon look-ups of CommonConfig, which give a pointer to the matching list entry,
 * or null when there is none.
 */
#include "config/CommonConfig.h"

#include <gtest/gtest.h>

namespace nomlet {
namespace {

TEST(CommonConfigTest, FoodIconIsTheFirstSpriteNamedWithTheWholeId) {
    CommonConfig config;
    // 10_x stands before 1_x so that a bare prefix match on "1" would pick the wrong sprite.
    // 3_cake has no folder, so the id must also be found at the very start.
    config.FoodIconList = {"3_cake", "Sprite/Food/10_x", "Sprite/Food/1_x"};
    Food food;
    food.Id = 1;
    ASSERT_NE(config.GetFoodIcon(food), nullptr);
    EXPECT_EQ(*config.GetFoodIcon(food), "Sprite/Food/1_x"); // not 10_x, which only starts with "1"
    food.Id = 10;
    EXPECT_EQ(*config.GetFoodIcon(food), "Sprite/Food/10_x");
    food.Id = 3;
    EXPECT_EQ(*config.GetFoodIcon(food), "3_cake");
    food.Id = 4;
    EXPECT_EQ(config.GetFoodIcon(food), nullptr);
}

TEST(CommonConfigTest, AgeIconIsEntryTypeMinusOneAndNothingOutsideTheList) {
    CommonConfig config;
    config.AgeIconList = {"age1", "age2"};
    EXPECT_EQ(*config.GetAgeIcon(1), "age1");
    EXPECT_EQ(*config.GetAgeIcon(2), "age2");
    // Type 0 would be index -1 and type 3 index 2, both outside a list of two.
    EXPECT_EQ(config.GetAgeIcon(0), nullptr);
    EXPECT_EQ(config.GetAgeIcon(3), nullptr);
}

} // namespace
} // namespace nomlet
