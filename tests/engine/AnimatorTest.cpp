#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace nomlet {
namespace {

// A small machine with the shapes the character uses: a looping idle with an event at 0, an
// action entered by a trigger whose event comes before its exit, a looping clip with two events,
// and a second layer driven by an int and a float.
constexpr const char* kMachine = R"({
  "parameters": [
    { "name": "act", "type": "trigger" },
    { "name": "spin", "type": "bool" },
    { "name": "level", "type": "int", "default": 0 },
    { "name": "fill", "type": "float" },
    { "name": "stop", "type": "trigger" }
  ],
  "layers": [
    { "name": "body", "defaultState": "idle",
      "anyState": [ { "to": "stopped", "conditions": [ { "parameter": "stop", "mode": "if" } ] } ],
      "states": [
        { "name": "idle", "length": 2, "loop": true, "events": [ { "name": "idle0", "time": 0 } ],
          "transitions": [
            { "to": "action", "conditions": [ { "parameter": "act", "mode": "if" } ] },
            { "to": "loop", "conditions": [ { "parameter": "spin", "mode": "if" } ] } ] },
        { "name": "action", "length": 0.6,
          "events": [ { "name": "late", "time": 0.5 }, { "name": "hit", "time": 0.2 } ],
          "transitions": [ { "to": "idle", "exitTime": 1 } ] },
        { "name": "loop", "length": 1, "loop": true,
          "events": [ { "name": "a", "time": 0.25 }, { "name": "b", "time": 0.75 } ],
          "transitions": [ { "to": "idle", "conditions": [ { "parameter": "spin", "mode": "ifNot" } ] } ] },
        { "name": "stopped", "length": 0.5, "events": [ { "name": "end", "time": 0.5 } ] }
      ] },
    { "name": "face", "defaultState": "calm",
      "states": [
        { "name": "calm", "length": 1, "loop": true,
          "transitions": [ { "to": "full", "conditions": [ { "parameter": "level", "mode": "greater", "value": 79 } ] },
                           { "to": "chew", "conditions": [ { "parameter": "fill", "mode": "greater", "value": 0.01 } ] } ] },
        { "name": "full", "length": 1, "loop": true,
          "transitions": [ { "to": "calm", "conditions": [ { "parameter": "level", "mode": "less", "value": 80 } ] } ] },
        { "name": "chew", "length": 0.4, "loop": true,
          "transitions": [ { "to": "calm", "conditions": [ { "parameter": "fill", "mode": "less", "value": 0.01 } ] } ] }
      ] }
  ]
})";

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto controller = AnimatorController::Parse(kMachine, "test.json");
        ASSERT_TRUE(controller.ok()) << controller.message();
        object = GameObject::Create("Actor");
        animator = object->AddComponent<Animator>(*controller);
        animator->SetEventListener([this](const std::string& name) { events.push_back(name); });
    }

    Engine engine;
    GameObject* object = nullptr;
    Animator* animator = nullptr;
    std::vector<std::string> events;
};

using Names = std::vector<std::string>;

TEST_F(AnimatorTest, EventAtMomentZeroIsRaisedOnEntryOnce) {
    engine.Step(0.1);
    engine.Step(0.1);
    EXPECT_EQ(events, Names{"idle0"});
    // A full pass of the looped idle raises it again at the start of the next pass.
    engine.Step(1.85);
    EXPECT_EQ(events, (Names{"idle0", "idle0"}));
}

TEST_F(AnimatorTest, OneFrameCrossingTwoEventsRaisesBothInClipOrder) {
    engine.Step(0.1);
    events.clear();
    animator->SetTrigger("act");
    engine.Step(0.55);
    EXPECT_EQ(events, (Names{"hit", "late"}));
    EXPECT_TRUE(animator->IsInState(0, "action"));
    EXPECT_FALSE(animator->GetBool("act")) << "the transition uses up its trigger";
}

TEST_F(AnimatorTest, LongFrameCarriesTheRestOfTheFrameThroughTheExit) {
    engine.Step(0.1);
    events.clear();
    animator->SetTrigger("act");
    // 0.6 s of action, then 0.4 s into idle: the exit happens part-way through the frame.
    engine.Step(1.0);
    EXPECT_EQ(events, (Names{"hit", "late", "idle0"}));
    EXPECT_TRUE(animator->IsInState(0, "idle"));
    EXPECT_NEAR(animator->CurrentStateTime(0), 0.4, 1e-9);
}

TEST_F(AnimatorTest, FrameLongerThanALoopedClipRaisesEveryPass) {
    animator->SetBool("spin", true);
    engine.Step(0.0);
    events.clear();
    engine.Step(2.6);
    EXPECT_EQ(events, (Names{"a", "b", "a", "b", "a"}));
    engine.Step(0.2); // to 2.8: b at 2.75
    engine.Step(0.2); // to 3.0: nothing
    EXPECT_EQ(events, (Names{"a", "b", "a", "b", "a", "b"}));
    engine.Step(0.3); // to 3.3: a at 3.25
    EXPECT_EQ(events, (Names{"a", "b", "a", "b", "a", "b", "a"}));
}

TEST_F(AnimatorTest, EventsAreNeverRaisedTwiceAcrossFrameBoundaries) {
    animator->SetBool("spin", true);
    engine.Step(0.0);
    events.clear();
    // Frame ends land exactly on the event moments.
    for (int i = 0; i < 8; ++i) engine.Step(0.25);
    EXPECT_EQ(events, (Names{"a", "b", "a", "b"}));
}

TEST_F(AnimatorTest, HandlerChangingParametersRedirectsTheRestOfTheFrame) {
    animator->SetEventListener([this](const std::string& name) {
        events.push_back(name);
        if (name == "hit") animator->SetTrigger("stop");
    });
    engine.Step(0.1);
    events.clear();
    animator->SetTrigger("act");
    // hit at 0.2 sends the body to "stopped", which ends 0.5 s later: "late" is never reached.
    engine.Step(2.0);
    EXPECT_EQ(events, (Names{"hit", "end"}));
    EXPECT_TRUE(animator->IsInState(0, "stopped"));
}

TEST_F(AnimatorTest, NonLoopingClipHoldsItsLastFrame) {
    animator->SetTrigger("stop");
    engine.Step(5.0);
    engine.Step(5.0);
    EXPECT_EQ(events, (Names{"end"}));
    EXPECT_TRUE(animator->IsInState(0, "stopped"));
    EXPECT_GT(animator->NormalizedTime(0), 1.0);
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartItsOwnState) {
    animator->SetTrigger("stop");
    engine.Step(0.3);
    animator->SetTrigger("stop");
    engine.Step(0.3);
    EXPECT_EQ(events, (Names{"end"})) << "the second trigger does not re-enter the state";
    EXPECT_TRUE(animator->GetBool("stop")) << "a trigger no transition used stays set";
}

TEST_F(AnimatorTest, IntAndFloatConditionsPickTheLayerState) {
    struct Case {
        int level;
        float fill;
        const char* state;
    };
    const Case cases[] = {{0, 0, "calm"}, {80, 0, "full"}, {79, 0, "calm"}, {0, 0.5f, "chew"}, {0, 0.005f, "calm"}};
    // Set by name and through ids found once: the same states.
    const Animator::ParameterId level = animator->FindParameter("level", AnimatorParameterType::Int);
    const Animator::ParameterId fill = animator->FindParameter("fill", AnimatorParameterType::Float);
    for (bool byId : {false, true}) {
        for (const Case& c : cases) {
            animator->Play("calm", 1);
            if (byId) {
                animator->SetInt(level, c.level);
                animator->SetFloat(fill, c.fill);
            } else {
                animator->SetInt("level", c.level);
                animator->SetFloat("fill", c.fill);
            }
            engine.Step(0.05);
            EXPECT_EQ(animator->CurrentStateName(1), c.state) << "level " << c.level << " fill " << c.fill << " by id " << byId;
        }
    }
}

TEST_F(AnimatorTest, ParameterIdsGoStaleWithTheControllerAndAreIgnoredThen) {
    ScopedLogCapture log;
    const Animator::ParameterId level = animator->FindParameter("level", AnimatorParameterType::Int);
    ASSERT_TRUE(animator->IsCurrent(level));
    GameObject* other = GameObject::Create("Other");
    Animator* second = other->AddComponent<Animator>(animator->Controller());
    EXPECT_FALSE(second->IsCurrent(level)); // another animator's id
    second->SetInt(level, 5);
    EXPECT_EQ(second->GetInt("level"), 0);

    animator->SetController(animator->Controller()); // the parameters restart: old ids are stale
    EXPECT_FALSE(animator->IsCurrent(level));
    animator->SetInt(level, 7);
    EXPECT_EQ(animator->GetInt("level"), 0);
    EXPECT_TRUE(log.Contains("the parameter id was found with another controller"));

    // Missing or mistyped: reported at the lookup; the id is current but sets nothing.
    const Animator::ParameterId missing = animator->FindParameter("nope", AnimatorParameterType::Float);
    const Animator::ParameterId mistyped = animator->FindParameter("level", AnimatorParameterType::Float);
    EXPECT_TRUE(log.Contains("no parameter \"nope\""));
    EXPECT_TRUE(log.Contains("parameter \"level\" is a int"));
    EXPECT_TRUE(animator->IsCurrent(missing));
    animator->SetFloat(missing, 1);
    animator->SetFloat(mistyped, 1);
    const Animator::ParameterId fill = animator->FindParameter("fill", AnimatorParameterType::Float);
    animator->SetInt(fill, 3); // a float's id given to the int setter
    EXPECT_TRUE(log.Contains("SetInt: parameter \"fill\" is a float"));
    EXPECT_EQ(animator->GetInt("level"), 0);
    EXPECT_EQ(animator->GetFloat("fill"), 0);
}

TEST_F(AnimatorTest, PlayJumpsAndRaisesEventsFromThatMoment) {
    animator->Play("action", -1, 0.5f); // 0.3 s in: "hit" is behind, "late" ahead
    engine.Step(0.25);
    EXPECT_EQ(events, (Names{"late"}));
}

TEST_F(AnimatorTest, ReceiversOnTheSameObjectHearEvents) {
    struct Receiver : Component, IAnimationEventReceiver {
        std::vector<std::string> heard;
        void OnAnimationEvent(const std::string& name) override { heard.push_back(name); }
    };
    auto* receiver = object->AddComponent<Receiver>();
    engine.Step(0.1);
    EXPECT_EQ(receiver->heard, Names{"idle0"});
}

TEST_F(AnimatorTest, UnknownOrMistypedParameterIsLoggedAndIgnored) {
    ScopedLogCapture log;
    animator->SetTrigger("nope");
    animator->SetInt("spin", 3);
    EXPECT_TRUE(log.Contains("no parameter \"nope\""));
    EXPECT_TRUE(log.Contains("parameter \"spin\" is a bool"));
    EXPECT_FALSE(animator->GetBool("spin"));
}

// A layer at rest skips its transition tests until the state or a parameter they read changes:
// a change made in another layer's event handler, in the same frame, still counts.
TEST_F(AnimatorTest, ALayerAtRestHearsAParameterChangedByAnotherLayer) {
    animator->SetEventListener([this](const std::string& name) {
        events.push_back(name);
        if (name == "hit") animator->SetFloat("fill", 0.5f);
        if (name == "late") animator->SetFloat("fill", 0);
    });
    for (int i = 0; i < 5; ++i) engine.Step(0.1); // the face at rest in calm
    animator->SetInt("level", 10);                 // read by calm, but no transition holds
    engine.Step(0.1);
    ASSERT_EQ(animator->CurrentStateName(1), "calm");
    animator->SetTrigger("act");
    engine.Step(0.25); // hit at 0.2 fills; the face layer advances after the body in the frame
    EXPECT_EQ(animator->CurrentStateName(1), "chew");
    engine.Step(0.3); // late at 0.5 empties
    EXPECT_EQ(animator->CurrentStateName(1), "calm");
    animator->SetInt("level", 80);
    engine.Step(0.1);
    EXPECT_EQ(animator->CurrentStateName(1), "full");
}

TEST_F(AnimatorTest, AJumpPastTheExitMomentLeavesAtOnce) {
    animator->Play("action", 0);
    engine.Step(0.1); // the exit at 0.6 s is ahead
    animator->Play("action", 0, 1.5f); // 0.9 s: past it
    engine.Step(0.1);
    EXPECT_TRUE(animator->IsInState(0, "idle"));
    EXPECT_NEAR(animator->CurrentStateTime(0), 0.1, 1e-6) << "the whole frame is played in idle";
}

// Names are told apart by their length and every letter, not only their first ones.
TEST(AnimatorParameterNamesTest, NamesSharingTheirStartAreToldApart) {
    auto controller = AnimatorController::Parse(R"({
      "parameters": [ { "name": "takeV", "type": "trigger" }, { "name": "takeH", "type": "trigger" },
                      { "name": "eat", "type": "trigger" }, { "name": "eye", "type": "int" },
                      { "name": "e", "type": "bool" }, { "name": "take", "type": "bool" } ],
      "layers": [ { "name": "l", "states": [ { "name": "s", "length": 1 } ] } ] })",
                                                "names.json");
    ASSERT_TRUE(controller.ok()) << controller.message();
    struct Case {
        const char* name;
        int index;
    };
    const Case cases[] = {{"takeV", 0}, {"takeH", 1}, {"eat", 2}, {"eye", 3}, {"e", 4}, {"take", 5},
                          {"takeX", -1}, {"tak", -1}, {"eyes", -1}, {"", -1}, {"takeVV", -1}};
    for (const Case& c : cases) EXPECT_EQ((*controller)->FindParameter(c.name), c.index) << c.name;
}

TEST(AnimatorLoopGuardTest, StatesExitingIntoEachOtherWithoutTimeStopAtTheGuard) {
    Engine engine;
    auto controller = AnimatorController::Parse(R"({
      "layers": [ { "name": "l", "states": [
        { "name": "x", "length": 0, "events": [ { "name": "x", "time": 0 } ], "transitions": [ { "to": "y", "exitTime": 1 } ] },
        { "name": "y", "length": 0, "transitions": [ { "to": "x", "exitTime": 1 } ] } ] } ] })",
                                                "loop.json");
    ASSERT_TRUE(controller.ok()) << controller.message();
    auto* animator = GameObject::Create("A")->AddComponent<Animator>(*controller);
    int raised = 0;
    animator->SetEventListener([&](const std::string&) { ++raised; });
    ScopedLogCapture log;
    engine.Step(0.1);
    EXPECT_TRUE(log.Contains("steps in one frame"));
    EXPECT_GT(raised, 0);
    EXPECT_LE(raised, Animator::kMaxStepsPerFrame);
}

} // namespace
} // namespace nomlet
