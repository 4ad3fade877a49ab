#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "EatingRig.h"

namespace nomlet {
namespace {

using test::EatingRig;
using test::MakeFood;
using Trace = std::vector<std::string>;
using Stage = EatingRig::Stage;

struct PassProbe : Progress {
    using Progress::Progress;
    using Progress::TryPass;
};

TEST(ProgressTest, TryPassMovesNoMoreThanHeldOrRoomLeft) {
    const struct {
        const char* name;
        double count;
        bool hasNext;
        double nextMax, nextCount;
        double num;
        double countAfter, nextAfter;
        bool overflow;
    } cases[] = {
        {"last stage removes", 5, false, 0, 0, 3, 2, 0, false},
        {"last stage never below zero", 5, false, 0, 0, 8, 0, 0, false},
        {"room limits the move", 10, true, 3, 0, 5, 7, 3, true},
        {"room exactly the amount", 10, true, 5, 0, 5, 5, 5, false},
        {"held amount limits the move", 2, true, 10, 0, 5, 0, 2, false},
        {"full next stage", 4, true, 5, 5, 1, 4, 5, true},
        {"next stage above a lowered capacity takes nothing", 4, true, 5, 7, 1, 4, 7, true},
        {"negative amount moves nothing", 4, true, 5, 0, -2, 4, 0, false},
    };
    EatingRig owner;
    for (const auto& c : cases) {
        PassProbe stage(owner, nullptr);
        PassProbe next(owner, nullptr);
        stage.count = c.count;
        next.maxCount = c.nextMax;
        next.count = c.nextCount;
        if (c.hasNext) stage.next = &next;
        EXPECT_EQ(stage.TryPass(c.num), c.overflow) << c.name;
        EXPECT_EQ(stage.count, c.countAfter) << c.name;
        EXPECT_EQ(next.count, c.nextAfter) << c.name;
    }
}

TEST(ProgressTest, DerivedValues) {
    EatingRig owner;
    PassProbe stage(owner, nullptr);
    stage.maxCount = 8;
    stage.count = 2;
    EXPECT_EQ(stage.EmptyCount(), 6);
    EXPECT_FLOAT_EQ(stage.percent(), 0.25f);
    stage.maxCount = 0;
    stage.count = 0;
    EXPECT_TRUE(std::isnan(stage.percent()));
}

// A meal through the three stages: cooldowns, an overflow of the mouth and one of the stomach,
// the input pause (eat and chew taps ignored, digest taps still working), and the payment of the
// finished piece.
TEST(ProgressTest, ScriptedMealThroughTheThreeStages) {
    constexpr double dt = 0.125;
    EatingRig rig; // cooldowns: eat 0.25 s, chew and digest 0.125 s
    rig.eat.reducePerClick = 4;
    rig.chew.maxCount = 6;
    rig.chew.reducePerClick = 3;
    rig.digest.maxCount = 5;
    rig.digest.reducePerClick = 2;
    rig.goldFactor = 2;
    rig.onTable = MakeFood(1, 0, 10);

    // The first tap needs a full cooldown too; then the empty hand takes the food.
    rig.Tap(Stage::Eat);
    EXPECT_EQ(rig.Drain(), Trace{});
    rig.Frames(3, dt);
    rig.Tap(Stage::Eat);
    rig.TakeMoment();
    EXPECT_EQ(rig.Drain(), (Trace{"take-anim", "hand:1"}));
    EXPECT_EQ(rig.eat.count, 10);
    EXPECT_EQ(rig.eat.maxCount, 10);

    // A tap inside the cooldown does nothing; the next one bites 4 into the mouth.
    rig.Tap(Stage::Eat);
    EXPECT_EQ(rig.Drain(), Trace{});
    rig.Frames(3, dt);
    rig.Tap(Stage::Eat);
    rig.BiteMoment();
    EXPECT_EQ(rig.Drain(), (Trace{"eat-anim", "EatFood"}));
    EXPECT_EQ(rig.eat.count, 6);
    EXPECT_EQ(rig.chew.count, 4);

    // The mouth has room for 2 of the next bite: it overflows and the mouth is covered.
    rig.Frames(3, dt);
    rig.Tap(Stage::Eat);
    rig.BiteMoment();
    EXPECT_EQ(rig.Drain(), (Trace{"eat-anim", "cover", "EatFood"}));
    EXPECT_EQ(rig.eat.count, 4);
    EXPECT_EQ(rig.chew.count, 6);
    EXPECT_TRUE(rig.PauseRunning());

    // During the pause eat and chew taps are ignored.
    rig.Frames(3, dt);
    rig.Tap(Stage::Eat);
    rig.Tap(Stage::Chew);
    EXPECT_EQ(rig.Drain(), Trace{});
    EXPECT_EQ(rig.chew.count, 6);
    rig.Frames(18, dt); // 2.625 s since the cover
    EXPECT_FALSE(rig.PauseRunning());

    // Chewing fills the stomach; the second chew overflows it.
    rig.Tap(Stage::Chew);
    rig.Tap(Stage::Chew); // inside the cooldown
    EXPECT_EQ(rig.chew.count, 3);
    EXPECT_EQ(rig.digest.count, 3);
    rig.Frames(2, dt);
    rig.Tap(Stage::Chew);
    EXPECT_EQ(rig.Drain(), (Trace{"cover"}));
    EXPECT_EQ(rig.chew.count, 1);
    EXPECT_EQ(rig.digest.count, 5);

    // Digest taps still work during the pause.
    rig.Tap(Stage::Digest);
    rig.Frames(2, dt);
    rig.Tap(Stage::Digest);
    EXPECT_EQ(rig.Drain(), (Trace{"beat", "beat"}));
    EXPECT_EQ(rig.digest.count, 1);

    // After the pause the last bite finishes the piece, which pays 10 x 2.
    rig.Frames(21, dt);
    rig.Tap(Stage::Eat);
    rig.BiteMoment();
    EXPECT_EQ(rig.Drain(), (Trace{"eat-anim", "EatFood", "FlyGold:20", "EatUpFood", "hand:0"}));
    EXPECT_EQ(rig.eat.count, 0);
    EXPECT_EQ(rig.chew.count, 5);
    EXPECT_EQ(rig.goldFoodCD, 3);
    EXPECT_EQ(rig.events.paid, 20);

    // The empty hand takes the next piece.
    rig.Frames(3, dt);
    rig.Tap(Stage::Eat);
    EXPECT_EQ(rig.Drain(), (Trace{"take-anim"}));
}

} // namespace
} // namespace nomlet
