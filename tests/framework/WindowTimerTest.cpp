/*
 * Checks a timer that its owner advances by writing Timer, while Tick only compares it with the
 * delay and fires. No engine or clock is involved, so each test sets the elapsed time by hand.
 */
#include <gtest/gtest.h>

#include "framework/Utils.h"
#include "framework/WindowTimer.h"

namespace nomlet {
namespace {

TEST(WindowTimerTest, FiresOnceWhenItsOwnerHasAdvancedItFarEnough) {
    WindowTimer timer;
    int fired = 0;
    timer.Tick();
    EXPECT_FALSE(timer.Switch);
    EXPECT_EQ(timer.DelayTime, WindowTimer::kIdleDelay);
    timer.Init(0.5f, [&] { ++fired; });
    timer.Tick();
    EXPECT_EQ(fired, 0);
    // Reaching the delay exactly is enough to fire.
    timer.Timer = 0.5f;
    timer.Tick();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.Switch);
    EXPECT_EQ(timer.Timer, 0);
    // Well past any earlier delay, but the timer is switched off after firing, so the count stays
    // at 1.
    timer.Timer = 10;
    timer.Tick();
    EXPECT_EQ(fired, 1);
    // A delay of 0 fires at the first tick; the action may re-arm the timer.
    timer.Init(0, [&] { timer.Init(1, [&] { fired += 10; }); });
    timer.Tick();
    EXPECT_TRUE(timer.Switch);
    EXPECT_EQ(timer.DelayTime, 1);
    Utils::SetObjActive(nullptr, true);
}

TEST(WindowTimerTest, ActionRunsBeforeTheResetAndSeesTheTimerThatFired) {
    WindowTimer timer;
    bool switchedOnDuringAction = false;
    float timerDuringAction = 0;
    // State is copied inside the action because Tick has reset it by the time it returns.
    timer.Init(0.25f, [&] {
        switchedOnDuringAction = timer.Switch;
        timerDuringAction = timer.Timer;
    });
    // Overshoots the 0.25 delay; the action sees 0.3, not a clamped value.
    timer.Timer = 0.3f;
    timer.Tick();
    EXPECT_TRUE(switchedOnDuringAction);
    EXPECT_FLOAT_EQ(timerDuringAction, 0.3f);
    EXPECT_FALSE(timer.Switch);
    EXPECT_FALSE(timer.EndAction);
}

} // namespace
} // namespace nomlet
