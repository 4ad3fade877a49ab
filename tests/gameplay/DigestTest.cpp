/*
 * Checks how the stomach stage empties, by taps and by itself over time, and which cues it sends
 * to the actor. The rig's frames advance the clock, and the tests then read the count, the trace
 * and the last eye value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EatingRig.h"

namespace nomlet {
namespace {

using test::EatingRig;
using Trace = std::vector<std::string>;

TEST(DigestTest, TapDigestsAndBeatsTheChest) {
    const struct {
        double count;
        double countAfter;
        Trace trace;
    } cases[] = {
        {5, 3, {"beat"}},
        {1, 0, {"beat"}}, // never below zero
        {0, 0, {}},       // nothing to digest: no beat
    };
    for (const auto& c : cases) {
        EatingRig rig;
        rig.digest.maxCount = 10;
        rig.digest.reducePerClick = 2;
        rig.digest.count = c.count;
        // Gets past the 0.125 s tap cooldown, so the tap acts.
        rig.Frame(0.25);
        rig.digest.Click();
        EXPECT_EQ(rig.digest.count, c.countAfter) << c.count;
        EXPECT_EQ(rig.trace, c.trace) << c.count;
    }
}

TEST(DigestTest, DrainsByItselfAndShowsFullnessInTheEyes) {
    EatingRig rig;
    rig.digest.maxCount = 10;
    rig.digest.count = 3;
    rig.digest.reducePerInterval = 1;
    // 32 frames of 1/32 s make one second, so 3 falls to 2. The eye cue is then 100 * 2 / 10 = 20.
    rig.Frames(32, 1.0 / 32);
    EXPECT_NEAR(rig.digest.count, 2, 1e-9);
    EXPECT_FLOAT_EQ(rig.actor.eye, 20);
    // Drains to zero and stops there.
    rig.Frames(100, 0.125);
    EXPECT_EQ(rig.digest.count, 0);
    EXPECT_EQ(rig.actor.eye, 0);
}

TEST(DigestTest, NoCapacityGivesTheCueNotANumber) {
    EatingRig rig;
    // With no capacity set, fullness is 0 / 0.
    rig.Frame(0.125);
    EXPECT_TRUE(std::isnan(rig.actor.eye));
    EXPECT_TRUE(std::isnan(rig.actor.chew));
}

} // namespace
} // namespace nomlet
