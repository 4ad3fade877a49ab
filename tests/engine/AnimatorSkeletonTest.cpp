/*
 * Checks how a skeleton picks the picture for each slot from its skins, and how faulty skeleton
 * data is refused. Skins can be merged into one, but a skin set on a skeleton changes the slots
 * only once SetSlotsToSetupPose is called, and slots it does not name fall back to the default
 * skin.
 */
#include <gtest/gtest.h>

#include "engine/AnimatorSkeleton.h"
#include "engine/AnimatorSkeletonData.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace nomlet {
namespace {

// Each of the two extra skins covers one slot and neither covers mouth, so merging them still
// leaves a slot for the default skin to fill.
constexpr const char* kSkeleton = R"({
  "slots": [ { "name": "body", "position": [0, 0] }, { "name": "head", "position": [0, 1.5] }, { "name": "mouth" } ],
  "skins": [
    { "name": "default", "attachments": { "body": "body_1", "head": "head_1", "mouth": "mouth" } },
    { "name": "lv2_head", "attachments": { "head": "head_2" } },
    { "name": "lv3_body", "attachments": { "body": "body_3" } } ] })";

TEST(AnimatorSkeletonTest, SkinsShowOnlyAfterTheSetupPoseAndFallBackToDefault) {
    Engine engine;
    auto data = AnimatorSkeletonData::Parse(kSkeleton, "s.json");
    ASSERT_TRUE(data.ok()) << data.message();
    auto* skeleton = GameObject::Create("Spine")->AddComponent<AnimatorSkeleton>();
    skeleton->SetData(*data);
    // Setting the data is enough to show the default skin, with no further call.
    EXPECT_EQ(skeleton->SlotAttachment("head"), "head_1");

    AnimatorSkin composed("mix");
    composed.AddSkin(*skeleton->FindSkin("lv2_head"));
    composed.AddSkin(*skeleton->FindSkin("lv3_body"));
    skeleton->SetSkin(composed);
    EXPECT_EQ(skeleton->SlotAttachment("head"), "head_1") << "a new skin waits for the set-up pose";
    skeleton->SetSlotsToSetupPose();
    // Pictures come in slot order: body_3 from lv3_body, head_2 from lv2_head, and mouth from the
    // default skin.
    EXPECT_EQ(skeleton->SlotAttachments(), (std::vector<std::string>{"body_3", "head_2", "mouth"}));
    EXPECT_EQ(skeleton->SlotAttachment("tail"), "");
    // An unknown skin gives null, so a name that may be absent needs a check before it is
    // dereferenced for AddSkin.
    EXPECT_EQ(skeleton->FindSkin("lv9_head"), nullptr);
}

TEST(AnimatorSkeletonTest, AddedSkinWinsItsSlots) {
    AnimatorSkin a("a"), b("b");
    a.SetAttachment("head", "x");
    a.SetAttachment("body", "y");
    b.SetAttachment("head", "z");
    // Both skins name head, so z replaces x, while body is only in the receiving skin and keeps y.
    a.AddSkin(b);
    EXPECT_EQ(*a.Attachment("head"), "z");
    EXPECT_EQ(*a.Attachment("body"), "y");
    EXPECT_EQ(a.Attachment("mouth"), nullptr);
}

TEST(AnimatorSkeletonTest, BadSkeletonDataIsRejected) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"{}", "\"slots\" must be a list of slots"},
        {R"({"slots": [{"name": "a"}, {"name": "a"}]})", "slot a: defined twice"},
        {R"({"slots": [{"name": "a", "position": [1]}]})", "slot a: \"position\" must be [x, y]"},
        {R"({"slots": [{"name": "a"}], "skins": [{"name": "s", "attachments": {"b": "x"}}]})", "skin s: unknown slot b"},
        {R"({"slots": [{"name": "a"}], "skins": [{"name": "s"}, {"name": "s"}]})", "skin s: defined twice"},
        {R"({"slots": [{"name": "a"}], "skins": [{"name": "s", "attachments": {"a": 3}}]})", "the picture must be a path"},
    };
    for (const Case& c : cases) {
        auto data = AnimatorSkeletonData::Parse(c.json, "bad.json");
        ASSERT_FALSE(data.ok()) << c.json;
        EXPECT_NE(data.message().find(c.message), std::string::npos) << data.message();
    }
}

} // namespace
} // namespace nomlet
