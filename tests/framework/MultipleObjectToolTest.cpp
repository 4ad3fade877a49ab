/*
 * Checks lookup and exclusive activation of listed objects by their own names, where two entries
 * under different parents share one name.
 */
#include "WidgetTestSupport.h"

#include "framework/MultipleObjectTool.h"

namespace nomlet {
namespace {

TEST(MultipleObjectToolTest, ActivatesObjectsByName) {
    Engine engine;
    GameObject* root = test::BuildWidgets(R"({"name": "R", "components": [{"type": "MultipleObjectTool", "objects": ["A/x", "B/y", "C/x"]}],
      "children": [{"name": "A", "children": [{"name": "x"}]}, {"name": "B", "children": [{"name": "y"}]}, {"name": "C", "children": [{"name": "x"}]}]})");
    auto* tool = root->GetComponent<MultipleObjectTool>();
    EXPECT_EQ(tool->GetObject("x"), root->Find("A/x"));
    EXPECT_EQ(tool->GetObject("z"), nullptr);
    // Both objects named x become active and the last one is returned, whereas GetObject returns
    // the first.
    EXPECT_EQ(tool->ActiveObject("x"), root->Find("C/x"));
    EXPECT_TRUE(root->Find("A/x")->activeSelf());
    EXPECT_FALSE(root->Find("B/y")->activeSelf());
    // An unknown name matches nothing, yet still deactivates the whole list.
    EXPECT_EQ(tool->ActiveObject("z"), nullptr);
    EXPECT_FALSE(root->Find("A/x")->activeSelf());
    EXPECT_FALSE(root->Find("C/x")->activeSelf());
}

} // namespace
} // namespace nomlet
