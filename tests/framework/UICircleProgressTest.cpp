#include "WidgetTestSupport.h"

#include "framework/UICircleProgress.h"

namespace nomlet {
namespace {

TEST(UICircleProgressTest, FallingValueLeavesTheShadowTrailingAtSpeed) {
    Engine engine;
    GameObject* gauge = test::BuildWidgets(R"({"name": "Gauge", "components": [{"type": "UICircleProgress", "Fill": "Fill", "Shadow": "Shadow"}],
      "children": [{"name": "Shadow", "components": [{"type": "Image", "imageType": "Filled", "fillAmount": 0}]},
                   {"name": "Fill", "components": [{"type": "Image", "imageType": "Filled", "fillAmount": 0}]}]})");
    auto* circle = gauge->GetComponent<UICircleProgress>();
    circle->Set(1); // rising: both at once
    EXPECT_FLOAT_EQ(circle->Fill->fillAmount(), 1);
    EXPECT_FLOAT_EQ(circle->Shadow->fillAmount(), 1);
    circle->Set(0.5f); // falling: the fill at once, the shadow over 1 s
    EXPECT_FLOAT_EQ(circle->Fill->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(circle->Shadow->fillAmount(), 1);
    for (int i = 0; i < 5; ++i) engine.Step(0.1);
    EXPECT_NEAR(circle->Shadow->fillAmount(), 0.75f, 1e-4);
    for (int i = 0; i < 6; ++i) engine.Step(0.1);
    EXPECT_FLOAT_EQ(circle->Shadow->fillAmount(), 0.5f);
    // A rise while trailing stops the trail and lifts both.
    circle->Set(0.2f);
    engine.Step(0.1);
    circle->Set(0.9f);
    engine.Step(0.1);
    EXPECT_FLOAT_EQ(circle->Shadow->fillAmount(), 0.9f);
    EXPECT_FLOAT_EQ(circle->moveTimeRemain, 0);
}

} // namespace
} // namespace nomlet
