/*
 * Drives the full-screen fade by stepping the engine, and checks its single instance, its progress
 * per frame and when its callback runs.
 */
#include "WidgetTestSupport.h"

#include "engine/ui/UIRaycast.h"
#include "framework/ScreenFade.h"

namespace nomlet {
namespace {

TEST(ScreenFadeTest, StartsIdleAndTransparentAndStaysSingle) {
    Engine engine;
    ScreenFade& fade = ScreenFade::Create();
    engine.Step(1);
    EXPECT_FALSE(fade.Fading());
    EXPECT_FLOAT_EQ(fade.Alpha(), 0);
    EXPECT_EQ(&ScreenFade::Create(), &fade);
    GameObject* second = GameObject::Create("Another");
    // Adding a second fade destroys the object it was added to, and the first stays the instance.
    second->AddComponent<ScreenFade>();
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(ScreenFade::Instance(), &fade);
    // It never catches touches.
    EXPECT_EQ(UIRaycast::Top(engine.GetScene(), {540, 960}).node, nullptr);
}

TEST(ScreenFadeTest, LongFramesAdvanceAtMostATenthOfASecond) {
    Engine engine;
    ScreenFade& fade = ScreenFade::Create();
    int finished = 0;
    engine.Step(0.5);
    ScreenFade::FadeIn(1, [&] { ++finished; });
    EXPECT_NEAR(fade.Alpha(), 0.9f, 1e-5); // the first step runs at once
    int frames = 0;
    while (finished == 0 && frames < 100) {
        engine.Step(0.5);
        ++frames;
    }
    // Each 0.5 s frame counts as 0.1 s. The call itself took alpha from 1 to 0.9, so nine more
    // frames finish the one-second fade.
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(fade.Alpha(), 0);
    engine.Step(0.5);
    EXPECT_EQ(finished, 1);

    ScreenFade::FadeOut(0.2f, [&] { ScreenFade::FadeIn(0.2f, [&] { ++finished; }); });
    for (int i = 0; i < 10; ++i) engine.Step(0.1);
    EXPECT_EQ(finished, 2); // a callback may start the next fade
}

TEST(ScreenFadeTest, WithoutAnOverlayTheCallbackStillComes) {
    Engine engine;
    bool done = false;
    ScreenFade::FadeOut(1, [&] { done = true; });
    // No frame is stepped here, so the callback must have run before FadeOut returned.
    EXPECT_TRUE(done);
}

} // namespace
} // namespace nomlet
