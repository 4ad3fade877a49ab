#include "config/CommonConfig.h"

#include <gtest/gtest.h>

namespace nomlet {
namespace {

TEST(CommonConfigTest, FoodIconIsTheFirstSpriteInListOrderThatStartsWithTheId) {
    CommonConfig config;
    config.FoodIconList = {"3_cake", "10_x", "1_x"};
    Food food;
    food.Id = 1;
    ASSERT_NE(config.GetFoodIcon(food), nullptr);
    EXPECT_EQ(*config.GetFoodIcon(food), "10_x");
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
    EXPECT_EQ(config.GetAgeIcon(0), nullptr);
    EXPECT_EQ(config.GetAgeIcon(3), nullptr);
}

} // namespace
} // namespace nomlet
