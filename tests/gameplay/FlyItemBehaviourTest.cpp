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

TEST_F(FlyItemBehaviourTest, DelayWaitsBeforeTheFlight) {
    item->Fly({1, 1, 0}, {3, 1, 0});
    item->Delay(0.5f);
    engine.Step(0.4);
    EXPECT_EQ(handle->transform().localPosition.x, 1);
    EXPECT_FALSE(attach->activeSelf());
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
    engine.Step(0.5);
    EXPECT_NEAR(handle->transform().localPosition.y, 7, 1e-4);
    EXPECT_EQ(handle->transform().localPosition.x, 0);
    engine.Step(0.5);
    EXPECT_EQ(arrived, 1) << "only the second flight arrives";
}

TEST_F(FlyItemBehaviourTest, DestroyedMidFlightNeverCallsOnEnd) {
    item->Fly({0, 0, 0}, {10, 0, 0});
    engine.Step(0.5);
    GameObject::Destroy(handle.Get());
    engine.Step(0.1);
    engine.Step(2.0);
    EXPECT_EQ(arrived, 0);
    EXPECT_EQ(TweenRunner::Instance().ActiveCount(), 0u);
}

} // namespace
} // namespace nomlet
