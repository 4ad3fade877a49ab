/*
 * Checks how handles are attached to the nodes of a built layout. Each bind looks up a node and
 * its component and records a failure instead of stopping, and finishing reports all the failures
 * in one status.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetBinder.h"
#include "UITestSupport.h"

namespace nomlet {
namespace {

// Two Row nodes each hold an Icon, so a bare name is ambiguous and a path is needed to reach the
// second.
constexpr std::string_view kLayout = R"({"name": "ShopUI", "children": [
  {"name": "Panel", "children": [
    {"name": "CloseBtn", "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Row", "children": [{"name": "Icon", "components": [{"type": "Image"}]}]}]},
  {"name": "Title", "components": [{"type": "Text", "text": "Shop"}]},
  {"name": "Row", "children": [{"name": "Icon", "components": [{"type": "Image"}]}]}]})";

TEST(WidgetBinderTest, BindsByNameDepthFirstAndByPath) {
    Engine engine;
    GameObject* root = test::BuildUI(kLayout);
    WidgetBinder binder(*root, "Prefab/UI/ShopUI");
    Handle<Button> close;
    Handle<Text> title;
    Handle<Image> firstIcon, secondIcon;
    binder.Bind(close, "CloseBtn");
    binder.Bind(title, "Title");
    // Depth first, the search enters Panel before the root's own Row, so Panel's icon wins.
    binder.Bind(firstIcon, "Icon");
    binder.Bind(secondIcon, "Row/Icon");
    ASSERT_TRUE(binder.Finish()) << binder.Finish().message();
    EXPECT_EQ(close->gameObject().Path(), "ShopUI/Panel/CloseBtn");
    EXPECT_EQ(title->text(), "Shop");
    EXPECT_EQ(firstIcon->gameObject().Path(), "ShopUI/Panel/Row/Icon");
    EXPECT_EQ(secondIcon->gameObject().Path(), "ShopUI/Row/Icon");
}

TEST(WidgetBinderTest, ReportsEveryMissingNodeNamingTheLayout) {
    Engine engine;
    GameObject* root = test::BuildUI(kLayout);
    WidgetBinder binder(*root, "Prefab/UI/ShopUI");
    // Title exists but carries a Text, so asking for a Button gives a different error from a
    // missing node.
    Handle<Button> buy, title;
    Handle<Text> optional;
    binder.Bind(buy, "BuyBtn");
    binder.Bind(title, "Title");
    // Subtitle is absent too, yet adds nothing to the message.
    binder.BindOptional(optional, "Subtitle");
    Status status = binder.Finish();
    ASSERT_FALSE(status);
    EXPECT_EQ(status.message(), "Prefab/UI/ShopUI: no node named 'BuyBtn'; node 'Title' has no Button");
    EXPECT_FALSE(buy);
}

} // namespace
} // namespace nomlet
