// The motion of clips: keys sampled between and beyond their moments, the clip moment of looped
// and held clips, bad track data, and the skeleton's pose from what the animator plays on the
// engine's manual frame clock (layers stacking, parents carrying children, a state change fading
// in).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/AnimatorBoneFollower.h"
#include "engine/AnimatorSkeleton.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace nomlet {
namespace {

AnimationTrack Track(const char* json, double length = 1) {
    auto tracks = ParseAnimationTracks(nlohmann::json::parse(json), length, "clip");
    EXPECT_TRUE(tracks.ok()) << tracks.message();
    return tracks.ok() && !tracks->empty() ? (*tracks)[0] : AnimationTrack{};
}

TEST(AnimationClipTest, KeysInterpolateSmoothlyOrLinearlyAndHoldBeyondTheirEnds) {
    const AnimationTrack track = Track(R"({"arm": [
        {"time": 0.2, "offset": [0, 0], "rotate": 0},
        {"time": 0.6, "offset": [1, -2], "rotate": 40, "scale": [2, 0.5]},
        {"time": 1.0, "offset": [0, 0], "curve": "linear"}]})");
    struct Row {
        double time;
        float x, rotation, scaleX;
    };
    const Row rows[] = {
        {0.0, 0, 0, 1},        // before the first key: the first key
        {0.2, 0, 0, 1},
        {0.3, 0.15625f, 6.25f, 1.15625f}, // a quarter of the way, eased: 0.25² (3 - 2·0.25) = 0.15625
        {0.4, 0.5f, 20, 1.5f}, // half way is half way on either curve
        {0.6, 1, 40, 2},
        {0.7, 0.75f, 30, 1.75f}, // linear from the middle key
        {1.5, 0, 0, 1},        // after the last key: the last key
    };
    for (const Row& row : rows) {
        const BonePose pose = track.Sample(row.time);
        EXPECT_NEAR(pose.offset.x, row.x, 1e-4) << "at " << row.time;
        EXPECT_NEAR(pose.rotation, row.rotation, 1e-3) << "at " << row.time;
        EXPECT_NEAR(pose.scale.x, row.scaleX, 1e-4) << "at " << row.time;
    }
    EXPECT_NEAR(track.Sample(0.4).offset.y, -1, 1e-4);
}

TEST(AnimationClipTest, LoopedClipsWrapAndOthersHoldTheirLastMoment) {
    EXPECT_DOUBLE_EQ(ClipMoment(2.5, 2, true), 0.5);
    EXPECT_DOUBLE_EQ(ClipMoment(2.5, 2, false), 2);
    EXPECT_DOUBLE_EQ(ClipMoment(0.3, 0, true), 0);
}

// A looped clip's moment is the exact remainder at every pass, including the edges of the first
// two, which are worked out without fmod.
TEST(AnimationClipTest, LoopedMomentIsTheExactRemainderAtPassEdges) {
    for (const double length : {0.3, 0.4, 2.0, 3.0}) {
        const double times[] = {0, std::nextafter(length, 0.0), length, std::nextafter(length, 10.0), 1.5 * length,
                                std::nextafter(2 * length, 0.0), 2 * length, std::nextafter(2 * length, 10.0), 7.3 * length};
        for (const double time : times) {
            EXPECT_EQ(ClipMoment(time, length, true), std::fmod(time, length)) << time << " of " << length;
        }
    }
    EXPECT_EQ(ClipMoment(-0.5, 2, true), 0) << "before the start";
}

TEST(AnimationClipTest, BadTracksAreRefusedWithTheirPlace) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"([1])", "\"tracks\" must map bones to lists of keys"},
        {R"({"arm": []})", "track arm: must be a list of keys"},
        {R"({"arm": [{"offset": [0, 0]}]})", "key 1: \"time\" must be a number"},
        {R"({"arm": [{"time": 1.5}]})", "key 1: time 1.500000 is outside the clip"},
        {R"({"arm": [{"time": 0.5}, {"time": 0.2}]})", "key 2: keys must be in time order"},
        {R"({"arm": [{"time": 0, "offset": [1]}]})", "\"offset\" must be [x, y]"},
        {R"({"arm": [{"time": 0, "rotate": "a lot"}]})", "\"rotate\" must be a number"},
        {R"({"arm": [{"time": 0, "curve": "bouncy"}]})", "\"curve\" must be \"linear\" or \"smooth\""},
    };
    for (const Case& c : cases) {
        auto tracks = ParseAnimationTracks(nlohmann::json::parse(c.json), 1, "state s");
        ASSERT_FALSE(tracks.ok()) << c.json;
        EXPECT_NE(tracks.message().find(c.message), std::string::npos) << tracks.message();
        EXPECT_EQ(tracks.message().rfind("state s", 0), 0u) << tracks.message();
    }
}

// A body with a head on it and an arm; the body layer waves the arm when "wave" is set, the head
// layer nods all the time. The body turns about its feet.
constexpr const char* kSkeleton = R"({
  "slots": [ { "name": "body", "position": [0, 0], "pivot": [0, -1] },
             { "name": "head", "position": [0, 1], "parent": "body" },
             { "name": "arm", "position": [1, 0], "parent": "body" } ] })";
constexpr const char* kController = R"({
  "parameters": [ { "name": "wave", "type": "trigger" } ],
  "layers": [
    { "name": "body", "states": [
        { "name": "idle", "length": 1, "loop": true,
          "transitions": [ { "to": "waving", "conditions": [ { "parameter": "wave", "mode": "if" } ] } ] },
        { "name": "waving", "length": 1,
          "tracks": { "arm": [ { "time": 0, "offset": [0, 0] }, { "time": 0.5, "offset": [0, 1] }, { "time": 1, "offset": [0, 0] } ],
                      "body": [ { "time": 0, "rotate": 90 } ] },
          "transitions": [ { "to": "idle", "exitTime": 1 } ] } ] },
    { "name": "head", "states": [
        { "name": "nod", "length": 2, "loop": true,
          "tracks": { "head": [ { "time": 0, "offset": [0, 0], "curve": "linear" }, { "time": 1, "offset": [0.5, 0], "curve": "linear" },
                                { "time": 2, "offset": [0, 0], "curve": "linear" } ] } } ] } ] })";

class SkeletonPoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto data = AnimatorSkeletonData::Parse(kSkeleton, "skeleton.json");
        ASSERT_TRUE(data.ok()) << data.message();
        auto controller = AnimatorController::Parse(kController, "controller.json");
        ASSERT_TRUE(controller.ok()) << controller.message();
        GameObject* actor = GameObject::Create("Actor");
        animator = actor->AddComponent<Animator>(*controller);
        skeleton = actor->AddComponent<AnimatorSkeleton>();
        skeleton->SetData(*data);
    }

    Engine engine;
    Animator* animator = nullptr;
    AnimatorSkeleton* skeleton = nullptr;
};

void ExpectAt(const SlotPlacement& slot, float x, float y, const char* what) {
    EXPECT_NEAR(slot.position.x, x, 1e-3) << what;
    EXPECT_NEAR(slot.position.y, y, 1e-3) << what;
}

// One slot placed alone is exactly where the whole pose puts it (the bone follower relies on it).
void ExpectSlotPosesMatch(const AnimatorSkeleton& skeleton, const std::vector<SlotPlacement>& pose, const char* what) {
    for (size_t i = 0; i < pose.size(); ++i) {
        const auto alone = skeleton.SlotPose(static_cast<int>(i));
        ASSERT_TRUE(alone.has_value()) << what;
        EXPECT_EQ(alone->position.x, pose[i].position.x) << what << " slot " << i;
        EXPECT_EQ(alone->position.y, pose[i].position.y) << what << " slot " << i;
        EXPECT_EQ(alone->rotation, pose[i].rotation) << what << " slot " << i;
        EXPECT_EQ(alone->scale.x, pose[i].scale.x) << what << " slot " << i;
    }
    EXPECT_FALSE(skeleton.SlotPose(static_cast<int>(pose.size())).has_value()) << what << ": a slot past the end";
    EXPECT_FALSE(skeleton.SlotPose(-1).has_value()) << what << ": no slot";
}

TEST_F(SkeletonPoseTest, FramesMoveTheBonesLayersStackAndParentsCarryTheirChildren) {
    std::vector<SlotPlacement> pose = skeleton->Pose();
    ASSERT_EQ(pose.size(), 3u);
    ExpectAt(pose[1], 0, 1, "the set-up pose at first");

    engine.Step(0.5); // the nod half way up
    pose = skeleton->Pose();
    ExpectAt(pose[1], 0.25f, 1, "the head layer moves the head");
    ExpectAt(pose[2], 1, 0, "the idle body leaves the arm");
    ExpectSlotPosesMatch(*skeleton, pose, "nodding");

    animator->SetTrigger("wave");
    engine.Step(0.5); // the wave starts and runs 0.5 s: faded in, arm at its top, body on its side
    ASSERT_TRUE(animator->IsInState(0, "waving"));
    pose = skeleton->Pose();
    EXPECT_NEAR(pose[0].rotation, 90, 1e-3);
    // The body turned a quarter about its feet (0, -1): the arm's (1, 1) after its own offset ends
    // at (-2, 0); the head at (0, 1) plus the nod (0.5, 0) at moment 1 ends at (-2, -0.5).
    ExpectAt(pose[2], -2, 0, "the arm moves with the turned body");
    ExpectAt(pose[1], -2, -0.5f, "the head turns with the body and still nods");
    ExpectSlotPosesMatch(*skeleton, pose, "waving");
    EXPECT_NEAR(pose[1].rotation, 90, 1e-3) << "a child turns with its parent";

    engine.Step(0.6); // the wave ended at 1 s and went back to idle 0.1 s ago: fully idle again
    ASSERT_TRUE(animator->IsInState(0, "idle"));
    pose = skeleton->Pose();
    EXPECT_NEAR(pose[0].rotation, 0, 1e-3);
}

TEST_F(SkeletonPoseTest, AStateChangeFadesInFromWhereTheLastClipWas) {
    engine.Step(0.1);
    animator->SetTrigger("wave");
    engine.Step(AnimatorSkeleton::kBlendSeconds / 2);
    ASSERT_TRUE(animator->IsInState(0, "waving"));
    EXPECT_NEAR(skeleton->Pose()[0].rotation, 45, 1e-2) << "half way through the fade";
    engine.Step(AnimatorSkeleton::kBlendSeconds);
    EXPECT_NEAR(skeleton->Pose()[0].rotation, 90, 1e-3);
}

// The pose is kept while nothing that plays changes; every change between frames shows at once.
TEST_F(SkeletonPoseTest, AKeptPoseIsWorkedOutAgainWhenWhatPlaysChanges) {
    engine.Step(0.5);
    ExpectAt(*skeleton->SlotPose(1), 0.25f, 1, "the nod half way up");
    ExpectAt(*skeleton->SlotPose(1), 0.25f, 1, "asked again in the same frame");

    animator->Play("nod", 1, 0.5f);
    ExpectAt(*skeleton->SlotPose(1), 0.5f, 1, "a jump to the top of the nod");
    ExpectAt(*skeleton->SlotPose(2), 1, 0, "the arm in the same pose");

    animator->Play("waving", 0, 0.5f);
    ExpectAt(*skeleton->SlotPose(2), -2, 0, "a jump into the wave turns the body");
    ExpectAt(skeleton->Pose()[1], -2, -0.5f, "the whole pose of the same moment");

    animator->SetController(nullptr);
    ExpectAt(*skeleton->SlotPose(2), 1, 0, "no state machine: the set-up pose");

    auto moved = AnimatorSkeletonData::Parse(R"({"slots": [{"name": "body"}, {"name": "head", "position": [0, 3]},
                                                           {"name": "arm", "position": [3, 0]}]})", "moved.json");
    ASSERT_TRUE(moved.ok()) << moved.message();
    skeleton->SetData(*moved);
    ExpectAt(*skeleton->SlotPose(2), 3, 0, "other skeleton data");

    auto controller = AnimatorController::Parse(kController, "controller.json");
    ASSERT_TRUE(controller.ok()) << controller.message();
    animator->SetController(*controller);
    engine.Step(1);
    ExpectAt(*skeleton->SlotPose(1), 0.5f, 3, "a new state machine on the new data");
}

// The object sits at where it started plus how far its bone has moved from its set-up place, in
// the frame the bone moved; a bone the skeleton does not have leaves it where it is.
TEST_F(SkeletonPoseTest, AFollowerKeepsItsObjectOnItsBone) {
    GameObject* food = GameObject::Create("Food");
    food->SetParent(&skeleton->gameObject());
    food->transform().localPosition = {0.3f, 0.2f, 0.5f};
    auto* follower = food->AddComponent<AnimatorBoneFollower>();
    follower->bone = "head";
    struct Step {
        const char* bone;
        double seconds;
        float x, y; // where the object is after the frame
        const char* what;
    };
    const Step steps[] = {
        {"head", 0.5, 0.55f, 0.2f, "the nod half way up carries it a quarter to the right"},
        {"head", 0.5, 0.8f, 0.2f, "the top of the nod"},
        {"tail", 0.25, 0.8f, 0.2f, "no such bone: left where it is"},
        {"arm", 0.25, 0.3f, 0.2f, "another bone, which has not moved: back where it started"},
        {"head", 0.25, 0.425f, 0.2f, "the head again, on its way down"},
    };
    for (const Step& step : steps) {
        follower->bone = step.bone;
        engine.Step(step.seconds);
        const Vector3 at = food->transform().localPosition;
        EXPECT_NEAR(at.x, step.x, 1e-4) << step.what;
        EXPECT_NEAR(at.y, step.y, 1e-4) << step.what;
        EXPECT_EQ(at.z, 0.5f) << step.what;
    }
}

TEST_F(SkeletonPoseTest, AnAnimatorAddedAfterTheSkeletonDrivesItsPose) {
    GameObject* actor = GameObject::Create("Late");
    auto* late = actor->AddComponent<AnimatorSkeleton>();
    late->SetData(skeleton->Data());
    engine.Step(0.5);
    ExpectAt(*late->SlotPose(1), 0, 1, "no animator: the set-up pose");

    auto controller = AnimatorController::Parse(kController, "controller.json");
    ASSERT_TRUE(controller.ok()) << controller.message();
    actor->AddComponent<Animator>(*controller)->Play("nod", 1, 0.5f);
    ExpectAt(*late->SlotPose(1), 0.5f, 1, "the added animator's nod");
}

// A handler of one layer's event reads the pose with every other layer where it is in that frame:
// the head's nod of the first layer has moved on even though the clap is raised at the very moment
// its state was entered, with no time passing in its own layer.
TEST(SkeletonPoseEventTest, AHandlerSeesTheLayersBeforeItWhereTheyAreInThatFrame) {
    Engine engine;
    auto data = AnimatorSkeletonData::Parse(kSkeleton, "skeleton.json");
    ASSERT_TRUE(data.ok()) << data.message();
    auto controller = AnimatorController::Parse(R"({
      "layers": [
        { "name": "head", "states": [
            { "name": "nod", "length": 2, "loop": true,
              "tracks": { "head": [ { "time": 0, "offset": [0, 0], "curve": "linear" },
                                    { "time": 2, "offset": [2, 0], "curve": "linear" } ] } } ] },
        { "name": "hands", "states": [
            { "name": "rest", "length": 1, "loop": true },
            { "name": "clap", "length": 1, "events": [ { "name": "clap", "time": 0 } ] } ] } ] })",
                                                "controller.json");
    ASSERT_TRUE(controller.ok()) << controller.message();
    GameObject* actor = GameObject::Create("Actor");
    auto* animator = actor->AddComponent<Animator>(*controller);
    auto* skeleton = actor->AddComponent<AnimatorSkeleton>();
    skeleton->SetData(*data);
    std::vector<float> heard;
    animator->SetEventListener([&](const std::string&) { heard.push_back(skeleton->SlotPose(1)->position.x); });

    engine.Step(0.5);
    animator->Play("clap", 1);
    EXPECT_NEAR(skeleton->SlotPose(1)->position.x, 0.5f, 1e-4) << "the pose of the moment before the frame";
    engine.Step(0.25);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0], 0.75f, 1e-4) << "the nod moved on in the frame that raised the clap";
}

TEST(AnimatorSkeletonParentTest, AParentMustBeAnEarlierSlot) {
    auto later = AnimatorSkeletonData::Parse(R"({"slots": [{"name": "head", "parent": "body"}, {"name": "body"}]})", "s.json");
    ASSERT_FALSE(later.ok());
    EXPECT_NE(later.message().find("slot head: the parent body is not a slot listed before it"), std::string::npos) << later.message();
    auto pivot = AnimatorSkeletonData::Parse(R"({"slots": [{"name": "a", "pivot": [1, "x"]}]})", "s.json");
    ASSERT_FALSE(pivot.ok());
    EXPECT_NE(pivot.message().find("slot a: \"pivot\" must be [x, y]"), std::string::npos) << pivot.message();
}

} // namespace
} // namespace nomlet
