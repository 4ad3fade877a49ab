/*
 * Checks that nodes follow a toggle's state from their start, directly or inverted, and
 * unsubscribe when destroyed.
 */
#include "WidgetTestSupport.h"

#include "engine/ui/Toggle.h"
#include "framework/ToggleActive.h"

namespace nomlet {
namespace {

TEST(ToggleActiveTest, FollowsTheToggleFromItsStart) {
    Engine engine;
    GameObject* root = test::BuildWidgets(R"({"name": "R", "components": [{"type": "Toggle", "isOn": true}], "children": [
      {"name": "OnMark", "components": [{"type": "ToggleActive", "toggle": "."}]},
      {"name": "OffMark", "components": [{"type": "ToggleActive", "toggle": ".", "inverse": true}]}]})");
    engine.Step(0.1);
    EXPECT_TRUE(root->Find("OnMark")->activeSelf());
    EXPECT_FALSE(root->Find("OffMark")->activeSelf());
    root->GetComponent<Toggle>()->SetIsOn(false);
    EXPECT_FALSE(root->Find("OnMark")->activeSelf());
    // OffMark was inactive when the toggle changed, so a follower must stay subscribed while
    // hidden or it could never show itself again.
    EXPECT_TRUE(root->Find("OffMark")->activeSelf());
    // Destroying a follower unsubscribes it.
    GameObject::Destroy(root->Find("OnMark"));
    engine.Step(0.1);
    // Only OffMark's subscription is left. The SetIsOn below then raises the event without
    // reaching the destroyed follower.
    EXPECT_EQ(root->GetComponent<Toggle>()->onValueChanged.Count(), 1u);
    root->GetComponent<Toggle>()->SetIsOn(true);
}

} // namespace
} // namespace nomlet
