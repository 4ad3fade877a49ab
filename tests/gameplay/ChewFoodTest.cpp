#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EatingRig.h"

namespace nomlet {
namespace {

using test::EatingRig;
using Trace = std::vector<std::string>;

class ChewFoodTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.chew.maxCount = 10;
        rig.chew.reducePerClick = 2;
        rig.digest.maxCount = 10;
    }
    EatingRig rig; // chew cooldown 0.125 s
};

TEST_F(ChewFoodTest, OnlyTheFirstOfTwoTapsInOneCooldownActs) {
    rig.chew.count = 6;
    rig.Frame(0.25);
    rig.chew.Click();
    rig.chew.Click();
    EXPECT_EQ(rig.chew.count, 4);
    EXPECT_EQ(rig.digest.count, 2);
}

TEST_F(ChewFoodTest, TapAfterTheCooldownIsSpentEvenWithAnEmptyMouth) {
    rig.Frame(0.25);
    rig.chew.Click(); // nothing to chew, but the cooldown is used up
    rig.chew.count = 6;
    rig.chew.Click();
    EXPECT_EQ(rig.chew.count, 6);
    rig.idleRunner.elapsed = 2;
    rig.chew.Click();
    EXPECT_EQ(rig.idleRunner.elapsed, 0); // every tap restarts the idle timer
}

TEST_F(ChewFoodTest, FullStomachTakesNothingAndCoversTheMouth) {
    rig.chew.count = 6;
    rig.digest.count = 10;
    rig.Frame(0.25);
    rig.chew.Click();
    EXPECT_EQ(rig.chew.count, 6);
    EXPECT_EQ(rig.digest.count, 10);
    EXPECT_EQ(rig.trace, (Trace{"cover"}));
}

TEST_F(ChewFoodTest, AutoChewingDrainsAboutItsRatePerSecond) {
    rig.chew.count = 10;
    rig.chew.reducePerInterval = 2;
    rig.Frames(60, 1.0 / 60);
    EXPECT_NEAR(rig.chew.count, 8, 1e-4);
    EXPECT_NEAR(rig.digest.count, 2, 1e-4);
    EXPECT_FLOAT_EQ(rig.actor.chew, static_cast<float>(rig.chew.count / 10));
    EXPECT_TRUE(rig.trace.empty());

    // Clipped by the room in the stomach, which then overflows and covers the mouth (once: the
    // pause is running for the later frames).
    rig.digest.count = 9.5;
    rig.Frames(60, 1.0 / 60);
    EXPECT_EQ(rig.digest.count, 10);
    EXPECT_NEAR(rig.chew.count, 7.5, 1e-4);
    EXPECT_EQ(std::count(rig.trace.begin(), rig.trace.end(), "cover"), 1);
}

} // namespace
} // namespace nomlet
