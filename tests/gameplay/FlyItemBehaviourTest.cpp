/*
 * Drives a one second linear flight with frames stepped by hand and checks position, scale and
 * landing. The fixture builds the coin and its trail; a test calls Fly, steps the engine and looks
 * at the coin through a Handle, which turns false once the object is destroyed. Landing runs
 * OnEnd, which counts in arrived, and then either hands the coin to Recycle or destroys it. A
 * flight that is replaced or destroyed on its way must leave that count alone.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TweenRunner.h"
#include "gameplay/FlyItemBehaviour.h"

namespace nomlet {
namespace {

class FlyItemBehaviourTest : public ::testing::Test {
protected:
    FlyItemBehaviourTest() {
        GameObject* object = GameObject::Create("Coin");
        attach = GameObject::Create("Trail", object);
        item = object->AddComponent<FlyItemBehaviour>();
        item->AttachRoot = attach;
        item->FlyTime = 1.0f;
        item->EaseType = Ease::Linear;
        item->OnEnd = [this] { ++arrived; };
        handle = object;
    }

    // Declared first, so it exists before the constructor body creates objects and is destroyed
    // after the handle.
    Engine engine;
    GameObject* attach = nullptr;
    FlyItemBehaviour* item = nullptr;
    Handle<GameObject> handle;
    int arrived = 0;
};

TEST_F(FlyItemBehaviourTest, FliesFromStartToEndThenCallsOnEndAndDestroysItself) {
    item->Fly({0, 0, 0}, {10, 0, 0});
    EXPECT_FALSE(attach->activeSelf()) << "hidden until the flight starts";
    engine.Step(0.5);
    EXPECT_TRUE(attach->activeSelf());
    EXPECT_NEAR(handle->transform().localPosition.x, 5, 1e-4);
    engine.Step(0.5);
    EXPECT_EQ(arrived, 1);
    EXPECT_FALSE(handle) << "gone at the end of the arrival frame";
}

// The coin is thrown, not slid: the flight bends to the right of the line and the icon swells
// half way, then it lands exactly at its end at its own size.
TEST_F(FlyItemBehaviourTest, FliesOnACurveAndSwellsHalfWay) {
    item->Fly({0, 0, 0}, {0, 10, 0});
    engine.Step(0.25);
    const Vector3 quarter = handle->transform().localPosition;
    EXPECT_GT(quarter.x, 1) << "off the straight line";
    EXPECT_NEAR(quarter.x, FlyItemBehaviour::CurvePoint({0, 0, 0}, {10 * FlyItemBehaviour::kCurveBend, 5, 0}, {0, 10, 0}, 0.25f).x, 1e-4);
    engine.Step(0.25);
    EXPECT_NEAR(handle->transform().localScale.x, 1 + FlyItemBehaviour::kSwell, 1e-4);
    // Stops at 0.99 s of 1 s: the landing frame would destroy the coin, and the handle could no
    // longer be read.
    engine.Step(0.49);
    EXPECT_NEAR(handle->transform().localPosition.y, 10, 0.1);
    EXPECT_NEAR(handle->transform().localScale.x, 1, 0.02);
}

TEST_F(FlyItemBehaviourTest, DelayWaitsBeforeTheFlight) {
    item->Fly({1, 1, 0}, {3, 1, 0});
    item->Delay(0.5f);
    engine.Step(0.4);
    EXPECT_EQ(handle->transform().localPosition.x, 1);
    EXPECT_FALSE(attach->activeSelf());
    // 1.0 s in all, of which 0.5 s was the delay, so the flight is half done; the next 0.5 s lands
    // it.
    engine.Step(0.6);
    EXPECT_TRUE(attach->activeSelf());
    EXPECT_EQ(arrived, 0);
    engine.Step(0.5);
    EXPECT_EQ(arrived, 1);
}

TEST_F(FlyItemBehaviourTest, FlyingAgainDropsTheFirstFlight) {
    item->Fly({0, 0, 0}, {10, 0, 0});
    engine.Step(0.5);
    item->Fly({0, 5, 0}, {0, 9, 0});
    // This reaches 1.0 s, when the first flight would have arrived, while the second is only half
    // done.
    engine.Step(0.5);
    // Half way along the second flight's curve, which bends off the line from (0, 5) to (0, 9).
    const Vector3 control{4 * FlyItemBehaviour::kCurveBend, 7, 0};
    const Vector3 expected = FlyItemBehaviour::CurvePoint({0, 5, 0}, control, {0, 9, 0}, 0.5f);
    EXPECT_NEAR(handle->transform().localPosition.y, 7, 1e-4);
    EXPECT_NEAR(handle->transform().localPosition.x, expected.x, 1e-4) << "nothing of the first flight moves it";
    engine.Step(0.5);
    EXPECT_EQ(arrived, 1) << "only the second flight arrives";
}

// A kept item is handed to its keeper after OnEnd instead of being destroyed, and can fly again
// without the first flight's OnEnd.
TEST_F(FlyItemBehaviourTest, LandedItemGoesToItsKeeperAndFliesAgain) {
    int kept = 0;
    item->Recycle = [&](FlyItemBehaviour& landed) {
        EXPECT_EQ(&landed, item);
        // Holds at the second landing too: OnEnd was emptied by the first, so the count stays 1.
        EXPECT_EQ(arrived, 1) << "kept before OnEnd ran";
        ++kept;
        landed.gameObject().SetActive(false);
    };
    item->Fly({0, 0, 0}, {10, 0, 0});
    engine.Step(1.0);
    // One more frame, so that a destruction still pending would show in the handle.
    engine.Step(0.1);
    ASSERT_TRUE(handle) << "a kept item is not destroyed";
    EXPECT_EQ(kept, 1);
    EXPECT_FALSE(item->OnEnd) << "the landed flight's OnEnd stays with it";
    handle->SetActive(true);
    item->Fly({0, 0, 0}, {0, 4, 0});
    engine.Step(1.0);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(kept, 2);
    EXPECT_NEAR(handle->transform().localPosition.y, 4, 1e-4);
}

TEST_F(FlyItemBehaviourTest, DestroyedMidFlightNeverCallsOnEnd) {
    item->Fly({0, 0, 0}, {10, 0, 0});
    engine.Step(0.5);
    GameObject::Destroy(handle.Get());
    engine.Step(0.1);
    // Far past the 0.5 s that were left, so a flight still running would have arrived by now.
    engine.Step(2.0);
    EXPECT_EQ(arrived, 0);
    EXPECT_EQ(TweenRunner::Instance().ActiveCount(), 0u);
}

} // namespace
} // namespace nomlet
