/*
 * Checks the arithmetic that turns anchors, pivot, size and position into world rectangles, and
 * the mapping between window, reference screen and UI space. The table-driven cases put one node
 * straight under the canvas, while a separate test adds a scaled parent. UI space has y up and the
 * screen has y down, so expected y values count from the bottom.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "UITestSupport.h"

namespace nomlet {
namespace {

// Rectangles in UI space (y up) for anchor, pivot, position and size combinations, inside a root
// canvas that covers the 1080x1920 reference screen.
struct LayoutCase {
    // Pasted after a trailing comma in the node's JSON, so it must hold at least one property and
    // must not end in a comma.
    const char* rect; // the RectTransform properties
    Rect expected;
};

class RectLayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    Engine engine;
};

TEST_P(RectLayoutTest, ComputesWorldRect) {
    std::string json = R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Node", "components": [{"type": "RectTransform", )" + std::string(GetParam().rect) + "}]}]}";
    GameObject* canvas = test::BuildUI(json);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Find("Node")->GetComponent<RectTransform>()->WorldRect(), GetParam().expected);
}

// In the first case the default anchors and pivot are central: 540 - 50 = 490 and 960 - 25 = 935.
// In the fourth, the top-left corner is at (0 + 10, 1920 - 20), and a height of 100 puts the
// bottom at 1800. A negative size under stretch shrinks the node: 1080 - 40 = 1040, with 20 left
// on each side.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayoutTest,
    ::testing::Values(
        LayoutCase{R"("sizeDelta": [100, 50])", {490, 935, 100, 50}},
        LayoutCase{R"("stretch": true)", {0, 0, 1080, 1920}},
        LayoutCase{R"("stretch": true, "sizeDelta": [-40, -40])", {20, 20, 1040, 1880}},
        LayoutCase{R"("anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [200, 100], "anchoredPosition": [10, -20])",
                   {10, 1800, 200, 100}},
        LayoutCase{R"("anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0])", {0, 0, 540, 1920}},
        LayoutCase{R"("anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [300, 300])", {780, 0, 300, 300}}));

TEST(RectTransformTest, ParentScaleAndPositionCompose) {
    Engine engine;
    GameObject* canvas = test::BuildUI(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "scale": [2, 2], "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}], "children": [
            {"name": "Child", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
             "pivot": [0, 0], "sizeDelta": [10, 10], "anchoredPosition": [5, 5]}]}]}]})");
    // The panel is 200x200 around the screen centre; the child sits 10 px in from its bottom-left.
    EXPECT_EQ(canvas->Find("Panel/Child")->GetComponent<RectTransform>()->WorldRect(), (Rect{450, 870, 20, 20}));
    auto* child = canvas->Find("Panel/Child")->GetComponent<RectTransform>();
    // Setting a world position has to undo the panel's offset and its scale of 2, so reading it
    // back checks both directions.
    child->SetWorldPosition({100, 100});
    EXPECT_EQ(child->WorldPosition(), (Vector2{100, 100}));
}

TEST(UIScreenTest, FitsReferenceScreenIntoWindows) {
    auto wide = UIScreen::FitWindow(1920, 1080); // landscape window: bars left and right
    EXPECT_FLOAT_EQ(wide.scale, 1080.0f / 1920.0f);
    // The scale is 0.5625, so the picture is 607.5 wide and each bar is 656.25.
    EXPECT_FLOAT_EQ(wide.offset.x, (1920 - 1080 * wide.scale) / 2);
    EXPECT_FLOAT_EQ(wide.offset.y, 0);
    // The window's centre maps back to the reference centre: (960 - 656.25) / 0.5625 = 540.
    const Vector2 centre = wide.ToReference({960, 540});
    EXPECT_NEAR(centre.x, 540, 1e-3);
    EXPECT_NEAR(centre.y, 960, 1e-3);
    auto half = UIScreen::FitWindow(540, 960);
    EXPECT_FLOAT_EQ(half.scale, 0.5f);
    // Flips y: 1920 - 20 = 1900.
    EXPECT_EQ(UIScreen::ScreenToUI({10, 20}), (Vector2{10, 1900}));
}

} // namespace
} // namespace nomlet
