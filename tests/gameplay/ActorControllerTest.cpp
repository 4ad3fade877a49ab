/*
 * Runs an ActorController on a live engine and checks what its cues do to the character's
 * animation and sound. A cue such as TakeFood, Eat or ChewFood goes into the controller; the
 * engine's frames then move the animator's state machine, and moments in the clips come back as
 * event strings through the listener given to Init. The fixture collects those strings and a log
 * of sounds, so a test mostly gives a cue, steps the engine and reads the state, the events or the
 * log. States are read after a step because the machine moves in the engine's frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimatorAssets.h"
#include "engine/AnimatorController.h"
#include "engine/AnimatorSkeleton.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "gameplay/ActorComponents.h"
#include "gameplay/ActorController.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

// Records every sound started and stopped.
struct SoundLog : ISfxPlayer {
    std::vector<std::string> played;
    std::vector<SfxHandle> stopped;
    SfxHandle Play(std::string_view name) override {
        played.emplace_back(name);
        // The handle is the number of sounds started so far: the first is 1, and no two starts
        // share one, so a test can tell which sound was stopped.
        return played.size();
    }
    void Stop(SfxHandle sound) override { stopped.push_back(sound); }
    int Count(std::string_view name) const { return static_cast<int>(std::count(played.begin(), played.end(), name)); }
};

// The character as the game scene builds it: the shipped animation and skeleton data on an
// object with the three components the controller binds.
class ActorControllerTest : public ::testing::Test {
protected:
    // The component types are registered and the asset source is set before the prefab is
    // instantiated, because the prefab refers to its components by type name and to its controller
    // and skeleton by asset path.
    ActorControllerTest() {
        RegisterActorComponents();
        AnimatorAssets::SetSource(AnimatorAssets::FolderSource(test::SourceDir() / "data"));
        Sfx::SetPlayer(&sounds);
        auto prefab = Prefab::Parse(R"({ "name": "ActorSpine", "components": [
            { "type": "Animator", "controller": "Animation/Actor" },
            { "type": "AnimatorSkeleton", "skeleton": "Animation/ActorSkeleton", "skin": "default" },
            { "type": "AnimationEventProxy" } ] })",
                                    "test actor");
        EXPECT_TRUE(prefab.ok()) << prefab.message();
        auto made = prefab->Instantiate();
        EXPECT_TRUE(made.ok()) << made.message();
        spine = *made;
        actor = std::make_unique<ActorController>();
        EXPECT_TRUE(actor->Init(spine, [this](const std::string& e) { events.push_back(e); }).ok());
        anim = spine->GetComponent<Animator>();
    }
    ~ActorControllerTest() override {
        // The controller goes first: its end can still stop a chewing sound, and that stop has to
        // reach the log while it is the player. The listener also captures this fixture, so it
        // must not outlive the event list.
        actor.reset();
        Sfx::SetPlayer(nullptr);
        AnimatorAssets::SetSource(nullptr);
    }

    // Frames of 1/30 s until `done` holds or `seconds` have passed.
    template <typename F>
    bool RunUntil(F done, double seconds = 3) {
        // The frame comes before the check, so a condition that already holds still costs one
        // frame. The default of 3 seconds allows about 90 frames; running out of time returns
        // false.
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            engine.Step(1.0 / 30);
            if (done()) return true;
        }
        return false;
    }
    bool Heard(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }

    // Declared first, so the engine exists before the constructor body makes any object and is
    // destroyed after the other members.
    Engine engine;
    SoundLog sounds;
    GameObject* spine = nullptr;
    Animator* anim = nullptr;
    std::unique_ptr<ActorController> actor;
    std::vector<std::string> events;
};

// Walks one bite through its handshake: the take event is answered with Hand(1), which leads to
// the holding idle, and the eat event with Hand(0), which leads back to the empty one.
TEST_F(ActorControllerTest, TakeThenEatRaisesTheMomentsTheControllerWaitsFor) {
    engine.Step(1.0 / 30);
    actor->TakeFood(true);
    EXPECT_EQ(sounds.Count("TakeFood"), 1);
    ASSERT_TRUE(RunUntil([&] { return Heard("take"); }));
    actor->Hand(1); // what EatFood::Take does at that moment
    ASSERT_TRUE(RunUntil([&] { return anim->IsInState(0, ActorController::kIdleHoldingState); }));
    actor->Eat();
    ASSERT_TRUE(RunUntil([&] { return Heard("eat"); }));
    actor->Hand(0); // the piece was finished
    EXPECT_TRUE(RunUntil([&] { return anim->IsInState(0, ActorController::kIdleState); }));
}

// The shipped clips make each cue read on screen: the hand goes down to the table to take, up to
// the mouth at the bite, one hand covers the mouth and the other holds the belly while it is
// overfull, the mouth works while chewing.
TEST_F(ActorControllerTest, ShippedClipsShowEveryCue) {
    auto* skeleton = spine->GetComponent<AnimatorSkeleton>();
    auto slotAt = [&](const char* slot) { return *actor->SlotWorldPosition(slot); };
    auto distance = [](Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.y - b.y); };
    engine.Step(1.0 / 30);
    // Measured before any cue, since the later hand heights are judged against this one.
    const Vector3 handAtRest = slotAt("shou_you");

    actor->TakeFood(true);
    ASSERT_TRUE(RunUntil([&] { return Heard("take"); }));
    EXPECT_LT(slotAt("shou_you").y, handAtRest.y - 0.5f) << "the hand reaches down to the table";
    actor->Hand(1);
    ASSERT_TRUE(RunUntil([&] { return anim->IsInState(0, ActorController::kIdleHoldingState); }));
    actor->Eat();
    ASSERT_TRUE(RunUntil([&] { return Heard("eat"); }));
    EXPECT_LT(distance(slotAt("shou_you"), slotAt("zuiba")), 0.6f) << "the food is at the mouth at the bite";

    actor->CoverMouth();
    // A condition that never holds turns RunUntil into a plain wait, here about 30 frames, so the
    // pose is measured well into the cover clip. Its false result is expected.
    RunUntil([] { return false; }, 1.0);
    ASSERT_TRUE(anim->IsInState(0, "shenti_wuzui"));
    EXPECT_LT(distance(slotAt("shou_zuo"), slotAt("zuiba")), 0.5f) << "the left hand covers the mouth";
    EXPECT_LT(slotAt("shou_you").y, handAtRest.y) << "the right hand holds the belly";

    ASSERT_TRUE(RunUntil([&] { return !anim->IsInState(0, "shenti_wuzui"); }));
    actor->ChewFood(0.5f);
    ASSERT_TRUE(RunUntil([&] { return anim->IsInState(ActorController::kMouthLayer, ActorController::kChewingState); }));
    // Both start outside the range expected of the scale, so the first frame replaces them. The 12
    // frames sample 0.4 seconds of chewing, which has to show the jaw both below 0.8 and above
    // 1.1.
    float narrowest = 10, widest = 0;
    const int mouth = skeleton->Data()->FindSlot("zuiba");
    for (int frame = 0; frame < 12; ++frame) {
        engine.Step(1.0 / 30);
        const float height = skeleton->Pose()[static_cast<size_t>(mouth)].scale.y;
        narrowest = std::min(narrowest, height);
        widest = std::max(widest, height);
    }
    EXPECT_LT(narrowest, 0.8f) << "the jaw closes while chewing";
    EXPECT_GT(widest, 1.1f) << "the jaw opens while chewing";
}

// A step far longer than the clip must neither skip the bite event nor raise it twice. Comparing
// the whole list also proves that no other event came with it. The hand still holds food, so the
// body ends in the holding idle.
TEST_F(ActorControllerTest, OneLongFrameStillRaisesTheBite) {
    actor->Hand(1);
    engine.Step(0.1);
    events.clear();
    actor->Eat();
    engine.Step(5.0); // a stall: the whole bite animation passes within one frame
    EXPECT_EQ(events, std::vector<std::string>{"eat"});
    EXPECT_TRUE(anim->IsInState(0, ActorController::kIdleHoldingState));
}

TEST_F(ActorControllerTest, FlatFoodUsesTheFlatTake) {
    engine.Step(0.1);
    actor->TakeFood(false);
    engine.Step(0.05);
    EXPECT_TRUE(anim->IsInState(0, "shenti_na-heng"));
}

TEST_F(ActorControllerTest, EyesTruncateTheStomachFillAndFillsAreSetAgainForANewController) {
    // Fills beyond the int range stop at half of it, either way.
    const int high = static_cast<int>(static_cast<float>(std::numeric_limits<int>::max() / 2));
    // The limits pass through float as the fill does. 2147483647 / 2 is 1073741823, which a float
    // cannot hold, so it rounds to 1073741824; -2147483648 / 2 is -1073741824, which is exact.
    const int low = static_cast<int>(static_cast<float>(std::numeric_limits<int>::min() / 2));
    // Finite fills are cut toward zero, so 99.9 gives 99 and -2.5 gives -2, not -3. Not-a-number
    // and infinity both give 0: infinity is not treated as a very large fill, unlike 1e12, which
    // stops at the upper limit.
    const std::pair<float, int> cases[] = {{99.9f, 99}, {100, 100}, {0.5f, 0}, {-2.5f, -2}, {std::nanf(""), 0},
                                           {std::numeric_limits<float>::infinity(), 0}, {1e12f, high}, {-1e12f, low}};
    for (const auto& [percent, eye] : cases) {
        actor->EyeState(percent);
        EXPECT_EQ(anim->GetInt("eye"), eye) << percent;
    }

    // The same fills again after the controller was set anew (its parameters back at their
    // defaults) are set again.
    actor->EyeState(42.5f);
    actor->ChewFood(0.5f);
    // The animator gets the same controller back, so the reset parameters are the one difference.
    // The asserts below make sure they really went back to 0.
    anim->SetController(std::shared_ptr<const AnimatorController>(anim->Controller()));
    ASSERT_EQ(anim->GetInt("eye"), 0);
    ASSERT_EQ(anim->GetFloat("food"), 0.0f);
    // Repeating the same values is the point: if the controller skipped a fill because it equals
    // the last one it sent, eye and food would stay at 0 here.
    actor->EyeState(42.5f);
    actor->ChewFood(0.5f);
    EXPECT_EQ(anim->GetInt("eye"), 42);
    EXPECT_EQ(anim->GetFloat("food"), 0.5f);
}

// A refused cue must leave no trace, neither the beat parameter nor the sound. Otherwise the chest
// would be beaten late, once the body came back to idle.
TEST_F(ActorControllerTest, BeatChestActsOnlyFromTheBodyIdle) {
    engine.Step(0.1);
    actor->TakeFood(true);
    engine.Step(0.05); // now taking the food
    ASSERT_TRUE(anim->IsInState(0, "shenti_na-shu"));
    actor->BeatChest();
    EXPECT_FALSE(anim->GetBool("beat"));
    EXPECT_EQ(sounds.Count("BeatChest"), 0);
    // Hand was never called, so after the take the body returns to the empty idle and the same cue
    // is now accepted.
    ASSERT_TRUE(RunUntil([&] { return anim->IsInState(0, ActorController::kIdleState); }));
    actor->BeatChest();
    EXPECT_TRUE(anim->GetBool("beat"));
    EXPECT_EQ(sounds.Count("BeatChest"), 1);
    engine.Step(0.05);
    EXPECT_TRUE(anim->IsInState(0, "shenti_paixiong"));
}

// ChewFood does two jobs: it passes the fill to the animator and matches the sound to the mouth's
// present state. The first call therefore comes too early for the sound, and a call after the next
// frame starts it.
TEST_F(ActorControllerTest, ChewingSoundFollowsTheMouthState) {
    actor->ChewFood(0.5f);
    EXPECT_EQ(sounds.Count("ChewFood"), 0) << "the mouth has not started chewing yet";
    engine.Step(0.05);
    ASSERT_TRUE(anim->IsInState(ActorController::kMouthLayer, ActorController::kChewingState));
    actor->ChewFood(0.5f);
    actor->ChewFood(0.4f);
    EXPECT_EQ(sounds.Count("ChewFood"), 1) << "two calls while chewing start the sound once";
    const SfxHandle held = actor->mouthChewing;
    // The zero fill is given before and after a frame, because the mouth needs that frame to leave
    // its chewing state. Over both calls the sound may be stopped just once.
    actor->ChewFood(0);
    engine.Step(0.05);
    actor->ChewFood(0);
    EXPECT_EQ(sounds.stopped, std::vector<SfxHandle>{held});
    EXPECT_EQ(actor->mouthChewing, kNoSound);
}

TEST_F(ActorControllerTest, ChewingSoundFollowsTheMouthStateOfAReplacedController) {
    actor->ChewFood(0.5f);
    engine.Step(0.05);
    actor->ChewFood(0.5f);
    ASSERT_EQ(sounds.Count("ChewFood"), 1);
    // A state machine whose mouth layer holds the chewing state at another place, and starts idle.
    auto other = AnimatorController::Parse(R"({ "parameters": [ { "name": "food", "type": "float" } ],
        "layers": [ { "name": "a", "defaultState": "s", "states": [ { "name": "s", "length": 1, "loop": true } ] },
                    { "name": "b", "defaultState": "s", "states": [ { "name": "s", "length": 1, "loop": true } ] },
                    { "name": "c", "defaultState": "s", "states": [ { "name": "s", "length": 1, "loop": true } ] },
                    { "name": "zuiba", "defaultState": "rest", "states": [
                        { "name": "zuiba_jujue", "length": 1, "loop": true },
                        { "name": "rest", "length": 1, "loop": true,
                          "transitions": [ { "to": "zuiba_jujue", "conditions": [ { "parameter": "food", "mode": "greater", "value": 0 } ] } ] } ] } ] })",
                                           "test mouth");
    ASSERT_TRUE(other.ok()) << other.message();
    // The mouth layer is again the fourth, index 3, but chewing is now its first state and rest
    // the default. A place remembered from the old machine would mistake one state for another.
    anim->SetController(*other);
    actor->ChewFood(0);
    EXPECT_EQ(sounds.stopped.size(), 1u) << "the new machine's mouth rests: the sound stops";
    // The fill of 0.5 meets the "greater than 0" condition, so the next frame moves the mouth from
    // rest to chewing and the call after it starts the second sound.
    actor->ChewFood(0.5f);
    engine.Step(0.05);
    ASSERT_TRUE(anim->IsInState(ActorController::kMouthLayer, ActorController::kChewingState));
    actor->ChewFood(0.5f);
    EXPECT_EQ(sounds.Count("ChewFood"), 2) << "chewing in the new machine starts the sound again";
}

TEST_F(ActorControllerTest, CoverMouthPlaysTheCoverAndTheSound) {
    engine.Step(0.1);
    actor->CoverMouth();
    engine.Step(0.05);
    EXPECT_TRUE(anim->IsInState(0, "shenti_wuzui"));
    EXPECT_EQ(sounds.Count("Vomit"), 1);
    EXPECT_TRUE(Heard("cover"));
}

// The eyes have a layer of their own, 1, and must be back in their idle state within a second
// without another cue.
TEST_F(ActorControllerTest, BlinkClosesTheEyesBriefly) {
    engine.Step(0.1);
    actor->Blink();
    engine.Step(0.05);
    EXPECT_TRUE(anim->IsInState(1, "yanjing_zhayan"));
    EXPECT_TRUE(RunUntil([&] { return anim->IsInState(1, "yanjing_daiji"); }, 1));
}

// The first level picks the head and the second the body, so 3 and 5 differ to show that they are
// not swapped.
TEST_F(ActorControllerTest, SkinIsComposedFromHeadAndBodyLevels) {
    auto* skeleton = spine->GetComponent<AnimatorSkeleton>();
    ASSERT_TRUE(actor->RefreshSkin(3, 5).ok());
    EXPECT_EQ(actor->characterSkin.Name(), "character-base");
    EXPECT_EQ(skeleton->Skin()->Name(), "character-base");
    EXPECT_EQ(skeleton->SlotAttachment("tou"), "Sprite/Actor/tou_lv3");
    EXPECT_EQ(skeleton->SlotAttachment("shenti"), "Sprite/Actor/shenti_lv5");
    EXPECT_EQ(skeleton->SlotAttachment("zuiba"), "Sprite/Actor/zuiba") << "slots of neither skin keep the set-up";
    // Just the head level is bad here. The call must fail before it changes anything, or the
    // character would be left with half a skin.
    Status missing = actor->RefreshSkin(99, 5);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.message(), "actor: the skeleton has no skin lv99_tou");
    EXPECT_EQ(skeleton->SlotAttachment("tou"), "Sprite/Actor/tou_lv3") << "nothing changes";
}

// The object has an Animator but nothing else, so Init gets past that part and names the next one
// it needs.
TEST_F(ActorControllerTest, InitNamesTheMissingPart) {
    GameObject* bare = GameObject::Create("Bare");
    bare->AddComponent<Animator>();
    ActorController other;
    Status status = other.Init(bare, nullptr);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message(), "actor Bare: no AnimatorSkeleton");
    EXPECT_FALSE(other.IsBound());
    other.Eat(); // an unbound controller does nothing
}

TEST_F(ActorControllerTest, GoingAwayStopsChewingAndUnhooksTheListener) {
    actor->ChewFood(0.5f);
    engine.Step(0.05);
    actor->ChewFood(0.5f);
    ASSERT_NE(actor->mouthChewing, kNoSound);
    // Copied now, because the controller that holds the handle is gone after the reset.
    const SfxHandle held = actor->mouthChewing;
    actor.reset();
    EXPECT_EQ(sounds.stopped, std::vector<SfxHandle>{held});
    // The proxy belongs to the character and outlives the controller, so a listener left on it
    // would call into a destroyed object at the next event.
    EXPECT_FALSE(spine->GetComponent<AnimationEventProxy>()->Listener);
    engine.Step(1.0); // events raised now reach nobody
}

TEST_F(ActorControllerTest, CuesAfterTheCharacterIsDestroyedDoNothing) {
    GameObject::Destroy(spine);
    // From here on spine and anim point at a destroyed character, so the checks go through the
    // controller and the sound log alone.
    engine.Step(0.05);
    actor->Hand(1);
    actor->ChewFood(0.5f);
    actor->BeatChest();
    actor->EyeState(50);
    EXPECT_FALSE(actor->RefreshSkin(1, 1).ok());
    EXPECT_EQ(sounds.Count("BeatChest"), 0);
}

} // namespace
} // namespace nomlet
