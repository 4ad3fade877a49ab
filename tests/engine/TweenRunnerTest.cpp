/*
 * Drives tweens with hand-picked frame lengths and checks the values they write, when their
 * callbacks run and what stops them. Each tween is started through a static call, set up through
 * the returned handle and then advanced by Engine::Step, so no real time passes. Many tests end a
 * target, owner or engine early, since a tween that outlived what it writes to would touch freed
 * memory.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TweenRunner.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRenderer.h"

namespace nomlet {
namespace {

// Gives an object a colour that a fade can read and write through IColorTarget, without needing a
// real widget.
struct Tint : Component, IColorTarget {
    Color color;
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
};

class TweenRunnerTest : public ::testing::Test {
protected:
    // The engine must be declared before the object: members are initialised in this order, and
    // the object is created in the running engine. Each test gets a fresh pair.
    Engine engine;
    GameObject* object = GameObject::Create("Item");
};

TEST_F(TweenRunnerTest, MoveReachesItsTargetExactlyAndCompletesOnce) {
    int completed = 0;
    // The handle does not keep the tween alive. It tests false once the runner has swept the
    // finished tween.
    Handle<Tween> tween = TweenRunner::Move(object, {10, 20, 0}, 1.0f);
    tween->SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    engine.Step(0.5);
    EXPECT_NEAR(object->transform().localPosition.x, 5, 1e-4);
    EXPECT_EQ(completed, 0);
    engine.Step(0.5);
    EXPECT_EQ(object->transform().localPosition, (Vector3{10, 20, 0}));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween) << "a finished tween is swept";
    engine.Step(0.5);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenRunnerTest, DelayWaitsAndStartValueIsReadWhenItEnds) {
    // The first step uses 0.25 of the 0.5 s wait. The 0.75 s step spends 0.25 on the rest of it
    // and 0.5 on the motion, so time left over from the delay is not lost.
    TweenRunner::Scale(object, {2, 2, 2}, 1.0f)->SetDelay(0.5f).SetEase(Ease::Linear);
    engine.Step(0.25);
    object->transform().localScale = {0, 0, 0}; // changed during the wait: the tween starts from here
    engine.Step(0.75);
    EXPECT_NEAR(object->transform().localScale.x, 1.0, 1e-4); // half way from 0 to 2
}

TEST_F(TweenRunnerTest, LongFrameCompletesDelayAndDurationInOneStep) {
    bool completed = false;
    TweenRunner::Move(object, {1, 0, 0}, 0.3f)->SetDelay(0.2f).OnComplete([&] { completed = true; });
    // One frame covers the 0.2 s wait and the 0.3 s move with time to spare, and x still lands on
    // 1 without overshooting.
    engine.Step(10.0);
    EXPECT_TRUE(completed);
    EXPECT_EQ(object->transform().localPosition.x, 1);
}

TEST_F(TweenRunnerTest, TweenStartedDuringAFrameTakesItsFirstStepInTheNext) {
    struct Starter : Component {
        bool started = false;
        void Update() override {
            if (started) return;
            started = true;
            TweenRunner::Move(&gameObject(), {4, 0, 0}, 1.0f)->SetEase(Ease::Linear);
        }
    };
    TweenRunner::Instance(); // the runner exists before the starter
    object->AddComponent<Starter>();
    // The tween is created during this frame's Update, and the frame's 0.5 s must not count for
    // it. The next step brings it half way, from 0 to 2.
    engine.Step(0.5);
    EXPECT_EQ(object->transform().localPosition.x, 0);
    engine.Step(0.5);
    EXPECT_NEAR(object->transform().localPosition.x, 2, 1e-4);
}

TEST_F(TweenRunnerTest, DestroyedTargetStopsTheTweenWithoutItsCallback) {
    // The callback touches a component of the target; run under ASan this shows any use after free.
    auto* tint = object->AddComponent<Tint>();
    bool called = false;
    Handle<Tween> tween = TweenRunner::Fade(object, 0, 1.0f);
    tween->OnComplete([&called, tint] {
        called = true;
        tint->color.r = 0;
    });
    engine.Step(0.5);
    // Destroy only marks the object, so the tween is stopped half way while its target still
    // exists. The callback holds a raw pointer to the component and must not run after that.
    GameObject::Destroy(object);
    engine.Step(0.1); // marked this frame, freed at its end
    engine.Step(1.0);
    EXPECT_FALSE(called);
    EXPECT_FALSE(tween);
    EXPECT_EQ(TweenRunner::Instance().ActiveCount(), 0u);
}

TEST_F(TweenRunnerTest, ParentDestroyedStopsTweensOfItsChildren) {
    GameObject* child = GameObject::Create("Child", object);
    bool called = false;
    TweenRunner::Move(child, {1, 1, 1}, 1.0f)->OnComplete([&] { called = true; });
    // The tween is bound to the child, so it must notice that the child goes with its parent. The
    // 2 s step is longer than the tween and would otherwise complete it.
    GameObject::Destroy(object);
    engine.Step(2.0);
    EXPECT_FALSE(called);
}

TEST_F(TweenRunnerTest, LinkedOwnerDyingStopsAFloatTween) {
    struct Owner {
        float value = 0;
        Lifetime lifetime;
    };
    auto owner = std::make_unique<Owner>();
    Owner* raw = owner.get();
    // Both lambdas hold a raw pointer, which keeps nothing alive. The lifetime passed first is
    // what ends the tween when the owner is destroyed.
    TweenRunner::Float(owner->lifetime, [raw] { return raw->value; }, [raw](float v) { raw->value = v; }, 1.0f, 1.0f);
    engine.Step(0.5);
    EXPECT_GT(owner->value, 0);
    owner.reset();
    engine.Step(1.0); // would write through a dangling pointer if the link did not hold
    EXPECT_EQ(TweenRunner::Instance().ActiveCount(), 0u);
}

TEST_F(TweenRunnerTest, FadeChangesOnlyAlpha) {
    auto* tint = object->AddComponent<Tint>();
    tint->color = {0.2f, 0.4f, 0.6f, 1.0f};
    TweenRunner::Fade(object, 0.0f, 1.0f)->SetEase(Ease::Linear);
    // A quarter of the way from 1 to 0 leaves an alpha of 0.75. The next step runs past the end,
    // and the other three channels must still match exactly.
    engine.Step(0.25);
    EXPECT_NEAR(tint->color.a, 0.75, 1e-4);
    engine.Step(1.0);
    EXPECT_EQ(tint->color, (Color{0.2f, 0.4f, 0.6f, 0.0f}));
}

TEST_F(TweenRunnerTest, FadeReachesWidgetsGroupsAndSceneSprites) {
    GameObject* widget = GameObject::Create("Widget");
    auto* image = widget->AddComponent<Image>();
    GameObject* window = GameObject::Create("Window");
    window->AddComponent<Image>(); // the group, though added later, carries the window's fade
    auto* group = window->AddComponent<CanvasGroup>();
    auto* sprite = object->AddComponent<SpriteRenderer>();
    TweenRunner::Fade(widget, 0.5f, 0.5f);
    TweenRunner::Fade(window, 0.0f, 0.5f);
    TweenRunner::Fade(object, 0.25f, 0.5f);
    engine.Step(1.0);
    EXPECT_EQ(image->color.a, 0.5f);
    EXPECT_EQ(group->alpha, 0.0f);
    // The image keeps its own alpha, so the window is not faded twice, once by its group and once
    // by its picture.
    EXPECT_EQ(window->GetComponent<Image>()->color.a, 1.0f);
    EXPECT_EQ(sprite->color.a, 0.25f);
}

TEST_F(TweenRunnerTest, FadeWithoutAColourIsReported) {
    ScopedLogCapture log;
    bool completed = false;
    // The fade has nothing to write to, yet it still runs its time and calls back, so code that
    // waits for the end is not left hanging.
    TweenRunner::Fade(object, 0.0f, 0.1f)->OnComplete([&] { completed = true; });
    engine.Step(0.2);
    EXPECT_TRUE(log.Contains("has nothing with a colour"));
    EXPECT_TRUE(completed);
}

TEST_F(TweenRunnerTest, KillStopsAndKillCompleteFinishes) {
    int completed = 0;
    Handle<Tween> plain = TweenRunner::Move(object, {5, 0, 0}, 1.0f);
    plain->OnComplete([&] { ++completed; });
    GameObject* other = GameObject::Create("Other");
    Handle<Tween> finishing = TweenRunner::Move(other, {5, 0, 0}, 1.0f);
    // The callbacks add 1 and 10, so the total tells which of them ran: 10 means only this one,
    // and only once.
    finishing->OnComplete([&] { completed += 10; });
    engine.Step(0.1);
    plain->Kill();
    // With true, the tween jumps to its target and calls back inside Kill, before another step.
    // Without it, the object stays where it was and no callback runs.
    finishing->Kill(true);
    EXPECT_EQ(completed, 10);
    EXPECT_EQ(other->transform().localPosition.x, 5);
    EXPECT_LT(object->transform().localPosition.x, 5);
    engine.Step(1.0);
    EXPECT_EQ(completed, 10);
}

TEST_F(TweenRunnerTest, KillByTargetStopsOnlyThatTargetsTweens) {
    GameObject* other = GameObject::Create("Other");
    TweenRunner::Move(object, {1, 0, 0}, 1.0f);
    TweenRunner::Scale(object, {2, 2, 2}, 1.0f);
    TweenRunner::Move(other, {1, 0, 0}, 1.0f);
    // Kill returns how many tweens it stopped, here the move and the scale, and the active count
    // drops at once without a step.
    EXPECT_EQ(TweenRunner::Kill(object), 2);
    EXPECT_EQ(TweenRunner::Instance().ActiveCount(), 1u);
}

TEST_F(TweenRunnerTest, CallbackStartingAnotherTweenChainsOnNextFrame) {
    // The callback adds a tween while the runner is finishing this one. The new tween reads its
    // start, 1, after the first has landed, so half of its 0.5 s brings x to 1 + (3 - 1) / 2 = 2.
    TweenRunner::Move(object, {1, 0, 0}, 0.5f)->SetEase(Ease::Linear).OnComplete([this] {
        TweenRunner::Move(object, {3, 0, 0}, 0.5f)->SetEase(Ease::Linear);
    });
    engine.Step(0.5);
    EXPECT_EQ(object->transform().localPosition.x, 1);
    engine.Step(0.25);
    EXPECT_NEAR(object->transform().localPosition.x, 2, 1e-4);
}

// This test does without the fixture because it has to end one engine and start another itself.
TEST(TweenRunnerEngineTest, EngineTeardownFreesPendingTweensWithoutCallbacks) {
    bool called = false;
    {
        Engine engine;
        // Only 1 s of the 5 s passes, so the call is still pending when the engine goes. The flag
        // is declared outside the block so that it outlives the callback that refers to it.
        TweenRunner::DelayedCall(TweenRunner::Instance().GetLifetime(), 5.0f, [&] { called = true; });
        engine.Step(1.0);
    }
    {
        Engine engine; // a new engine gets a new runner
        EXPECT_EQ(TweenRunner::Instance().ActiveCount(), 0u);
    }
    EXPECT_FALSE(called);
}

} // namespace
} // namespace nomlet
