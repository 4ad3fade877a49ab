/*
 * Checks the eating stage: what a tap leads to, and what one bite moves, pays and reports. A tap
 * merely asks the owner to start an animation, while the bite itself is a separate Eat call, so
 * the tests drive the two apart. Food leaving the hand lands in the chewing stage, whose free room
 * limits the bite. The rig's trace records cues and events in one list, which lets the tests check
 * their order too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EatingRig.h"

namespace nomlet {
namespace {

using test::EatingRig;
using test::MakeFood;
using Trace = std::vector<std::string>;

// A bite is the smallest of bite size, food left and mouth room: min(5, 10, 3) = 3 leaves 7 and
// covers the mouth. Ordinary food pays its gold times the factor when finished, 10 * 2 = 20. Gold
// food loses 1 per bite and pays the bite size times the factor, 7 * 3 = 21.
TEST(EatFoodTest, OneBite) {
    const struct {
        const char* name;
        int type;
        double gold;
        double countBefore;
        double bite;
        double mouthMax, mouthCount;
        double goldFactor;
        double countAfter, mouthAfter;
        Trace trace;
    } cases[] = {
        {"mouth room 3, bite 5", 0, 10, 10, 5, 3, 0, 1, 7, 3, {"cover", "EatFood"}},
        {"bite larger than what is left", 0, 10, 2, 5, 10, 0, 2, 0, 2, {"EatFood", "FlyGold:20", "EatUpFood", "hand:0"}},
        {"room exactly the bite", 0, 10, 10, 4, 4, 0, 1, 6, 4, {"EatFood"}},
        {"gold food pays every bite", 1, 3, 3, 7, 10, 0, 1, 2, 1, {"EatFood", "FlyGold:7"}},
        {"gold food finished", 1, 3, 1, 7, 10, 0, 3, 0, 1, {"EatFood", "FlyGold:21", "EatUpFood", "hand:0"}},
        {"nothing in hand bites nothing", 0, 10, 0, 5, 10, 0, 1, 0, 0, {}},
    };
    for (const auto& c : cases) {
        EatingRig rig;
        const Food food = MakeFood(1, c.type, c.gold);
        rig.eat.Take(&food);
        rig.eat.count = c.countBefore;
        rig.eat.reducePerClick = c.bite;
        rig.chew.maxCount = c.mouthMax;
        rig.chew.count = c.mouthCount;
        rig.goldFactor = c.goldFactor;
        // Drops whatever Take logged, so the trace holds the bite alone.
        rig.Drain();
        rig.eat.Eat();
        EXPECT_EQ(rig.eat.count, c.countAfter) << c.name;
        EXPECT_EQ(rig.chew.count, c.mouthAfter) << c.name;
        EXPECT_EQ(rig.trace, c.trace) << c.name;
        EXPECT_EQ(rig.goldFoodCD, c.countBefore > 0 ? 1 : 0) << c.name;
    }
}

TEST(EatFoodTest, GoldFoodShrinksByOnePerBiteAndPaysEachBite) {
    EatingRig rig;
    const Food goldFood = MakeFood(Food::kGoldFoodId, EatFood::kGoldFoodType, 3);
    rig.eat.Take(&goldFood);
    rig.eat.reducePerClick = 7;
    rig.chew.maxCount = 100;
    rig.goldFactor = 2;
    rig.Drain();
    // Three bites use up the 3 units, at 7 * 2 = 14 each, 42 in total.
    for (int i = 0; i < 3; ++i) rig.eat.Eat();
    EXPECT_EQ(rig.Drain(), (Trace{"EatFood", "FlyGold:14", "EatFood", "FlyGold:14", "EatFood", "FlyGold:14",
                                  "EatUpFood", "hand:0"}));
    EXPECT_EQ(rig.chew.count, 3);
    EXPECT_EQ(rig.events.paid, 42);
    // A late bite moment after the piece is gone pays nothing more.
    rig.eat.Eat();
    EXPECT_EQ(rig.events.paid, 42);
    EXPECT_EQ(rig.goldFoodCD, 3);
}

TEST(EatFoodTest, TapRoutesToEatingOrTaking) {
    const struct {
        const char* name;
        double inHand;
        double mouthRoom;
        bool foodWaiting;
        Trace trace;
    } cases[] = {
        {"food in hand, room in the mouth", 5, 1, false, {"eat-anim"}},
        {"food in hand, mouth full", 5, 0, false, {"cover"}},
        {"hand empty, food waiting", 0, 1, true, {"take-anim"}},
        {"hand empty, nothing waiting", 0, 1, false, {}},
    };
    for (const auto& c : cases) {
        EatingRig rig;
        rig.eat.count = c.inHand;
        rig.chew.maxCount = 10;
        rig.chew.count = 10 - c.mouthRoom;
        if (c.foodWaiting) rig.onTable = MakeFood(2, 0, 4);
        // Longer than the 0.25 s cooldown, so the tap is accepted.
        rig.Frame(0.5);
        rig.eat.Click();
        EXPECT_EQ(rig.trace, c.trace) << c.name;
    }
}

TEST(EatFoodTest, TapInsideTheCooldownOnlyRestartsTheIdleTimer) {
    EatingRig rig;
    rig.eat.count = 5;
    rig.chew.maxCount = 10;
    rig.Frame(3);
    rig.eat.Click();
    EXPECT_EQ(rig.Drain(), (Trace{"eat-anim"}));
    // Half of the 0.25 s cooldown, so the second tap comes too early to act.
    rig.Frame(0.125);
    rig.idleRunner.elapsed = 3;
    rig.eat.Click();
    EXPECT_EQ(rig.trace, Trace{});
    EXPECT_EQ(rig.idleRunner.elapsed, 0);
}

TEST(EatFoodTest, TakeOfNoFoodOnlyClearsTheRecord) {
    EatingRig rig;
    const Food food = MakeFood(3, 0, 6);
    rig.eat.Take(&food);
    ASSERT_TRUE(rig.eat.curFood);
    EXPECT_EQ(rig.eat.curFood->Id, 3);
    rig.Drain();
    rig.eat.Take(nullptr);
    EXPECT_FALSE(rig.eat.curFood);
    // The amount in hand stays at the 6 set by the first Take; clearing the record does not empty
    // it.
    EXPECT_EQ(rig.eat.count, 6);
    EXPECT_EQ(rig.trace, Trace{});
}

} // namespace
} // namespace nomlet
