/*
 * Drives interval timers with hand-set frame times and checks when they fire. Runners are not
 * passed a time: the fixture advances the engine's frame clock, and the next update picks up that
 * frame's delta. Update accumulates and fires by itself, UpdateManually accumulates but fires only
 * with its trigger, and Check tests the accumulated time without adding any. Firing sets the
 * elapsed time back to zero and raises the count, which is compared with the caller's maximum.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/IntervalRunner.h"

namespace nomlet {
namespace {

class IntervalRunnerTest : public ::testing::Test {
protected:
    IntervalRunnerTest() : engine(Options()) {}
    static EngineOptions Options() {
        EngineOptions options;
        options.workerThreads = 1;
        return options;
    }
    // Sets this frame's time without running a whole engine frame.
    void Frame(double seconds) { engine.Frame().Advance(seconds); }

    Engine engine;
};

struct UpdateCase {
    const char* name;
    float interval;
    float startElapsed;
    int maxCount;
    std::vector<double> frames;
    std::string fired; // one letter per frame: T fired, . did not
};

TEST_F(IntervalRunnerTest, UpdateFiresStrictlyAfterTheIntervalAndDropsOvershoot) {
    // Firing needs elapsed time strictly above the interval. With interval 1 and frames of 0.75,
    // the sums are 0.75 (no), 1.5 (fires, back to 0), 0.75 (no), 1.5 (fires); carrying the extra
    // 0.5 over would have fired in the third frame too.
    const UpdateCase cases[] = {
        {"one-shot pause fires once", 2.5f, 0, 1, {1, 1, 1, 1, 1}, "..T.."},
        {"start elapsed at interval fires first", 30, 30, IntervalRunner::kForever, {1, 10, 10, 9, 1, 0.5}, "T....T"},
        {"exactly the interval does not fire", 1, 0, IntervalRunner::kForever, {0.5, 0.5, 0.5}, "..T"},
        {"overshoot is dropped, not carried", 1, 0, IntervalRunner::kForever, {0.75, 0.75, 0.75, 0.75}, ".T.T"},
        {"never twice in one frame", 1, 0, IntervalRunner::kForever, {5, 5}, "TT"},
        {"interval 0 fires on any positive time", 0, 0, IntervalRunner::kForever, {0.25, 0.25, 0}, "TT."},
        {"maxCount caps the firings", 0.5f, 0, 2, {1, 1, 1, 1}, "TT.."},
        {"maxCount 0 is spent from the start", 0, 0, 0, {1, 1}, ".."},
    };
    for (const UpdateCase& c : cases) {
        IntervalRunner runner(c.interval, c.startElapsed, false);
        std::string fired;
        for (double dt : c.frames) {
            Frame(dt);
            // One update per frame keeps each letter lined up with its frame's delta.
            fired += runner.Update(c.maxCount) ? 'T' : '.';
        }
        EXPECT_EQ(fired, c.fired) << c.name;
    }
}

TEST_F(IntervalRunnerTest, SpentRunnerAddsNoTimeUntilRearmed) {
    IntervalRunner runner;
    runner.Run(2.5f, 0, false);
    // Elapsed goes 1, 2, 3, so the third update passes 2.5, fires and uses up the single allowed
    // firing.
    for (int i = 0; i < 3; ++i) {
        Frame(1);
        runner.Update(1);
    }
    EXPECT_EQ(runner.count, 1);
    Frame(7);
    EXPECT_FALSE(runner.Update(1));
    // The 7 seconds were not added, because the count had already reached the maximum.
    EXPECT_EQ(runner.elapsed, 0.0f);
    // The controller's input pause: idle with count 1, armed by Run.
    runner.Run(2.5f, 0, false);
    EXPECT_EQ(runner.count, 0);
    Frame(3);
    EXPECT_TRUE(runner.Update(1));
}

TEST_F(IntervalRunnerTest, CooldownAccumulatesUntilCheck) {
    IntervalRunner cooldown;
    cooldown.Run(1, 0, false);
    for (int i = 0; i < 12; ++i) {
        Frame(0.25);
        EXPECT_FALSE(cooldown.UpdateManually(false, IntervalRunner::kForever));
    }
    // Twelve quarters add up to exactly 3 in binary floating point, so the exact comparison holds.
    EXPECT_EQ(cooldown.elapsed, 3.0f);
    EXPECT_TRUE(cooldown.Check());
    // Reset to zero rather than reduced by the interval, which would have left 2.
    EXPECT_EQ(cooldown.elapsed, 0.0f);
    // Check adds no time: a second event in the same frame is refused.
    EXPECT_FALSE(cooldown.Check());
    EXPECT_EQ(cooldown.count, 1);
}

TEST_F(IntervalRunnerTest, UpdateManuallyFiresOnlyWithTrigger) {
    IntervalRunner runner(1, 0, false);
    Frame(1.5);
    // 1.5 is past the interval, but without the trigger the time is only kept; the next call
    // reaches 1.75 and fires.
    EXPECT_FALSE(runner.UpdateManually(false, IntervalRunner::kForever));
    Frame(0.25);
    EXPECT_TRUE(runner.UpdateManually(true, IntervalRunner::kForever));
    EXPECT_EQ(runner.elapsed, 0.0f);
    Frame(0.25);
    EXPECT_FALSE(runner.UpdateManually(true, IntervalRunner::kForever));
}

TEST_F(IntervalRunnerTest, UnscaledRunnerIgnoresTheTimeScale) {
    engine.Frame().SetTimeScale(0);
    IntervalRunner scaled(1, 0, false);
    IntervalRunner unscaled(1, 0, true);
    Frame(2);
    EXPECT_FALSE(scaled.Update(IntervalRunner::kForever));
    EXPECT_TRUE(unscaled.Update(IntervalRunner::kForever));
}

TEST_F(IntervalRunnerTest, RestartKeepsPeriodAndIElapsedTruncates) {
    IntervalRunner runner(4, 0, true);
    Frame(3.75);
    runner.Update(IntervalRunner::kForever);
    // 3.75 stays below the interval of 4, so nothing fires and the whole seconds read 3.
    EXPECT_EQ(runner.iElapsed(), 3);
    runner.Restart();
    EXPECT_EQ(runner.elapsed, 0.0f);
    EXPECT_EQ(runner.count, 0);
    EXPECT_EQ(runner.interval, 4.0f);
    EXPECT_TRUE(runner.unScaled);
}

} // namespace
} // namespace nomlet
