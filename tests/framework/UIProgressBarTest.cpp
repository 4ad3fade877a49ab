/*
 * Checks that a progress bar's value reaches its fill rectangle and its image, and that a timed
 * move arrives on schedule. Each test builds a widget tree from inline JSON under its own Engine,
 * sets the bar directly, then reads back its fields. Timed moves advance through engine.Step, so
 * no real time passes.
 */
#include "WidgetTestSupport.h"

#include "framework/UIProgressBar.h"

namespace nomlet {
namespace {

TEST(UIProgressBarTest, SetMovesTheFillAnchorAndImage) {
    Engine engine;
    GameObject* canvas = test::BuildWidgets(R"({"name": "C", "components": [{"type": "Canvas"}], "children": [
      {"name": "Slider", "components": [{"type": "RectTransform", "sizeDelta": [400, 40]}, {"type": "UIProgressBar", "Fill": "Slider/Fill", "Image": "Slider/Fill"}],
       "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal"}]}]}]})");
    GameObject* bar = canvas->Find("Slider");
    auto* progress = bar->GetComponent<UIProgressBar>();
    progress->Set(0.25f);
    EXPECT_EQ(progress->Fill->anchorMax, (Vector2{0.25f, 1}));
    // The fill has no size of its own, so its width is the anchor span times the parent's: (0.25 -
    // 0) * 400 = 100.
    EXPECT_FLOAT_EQ(progress->Fill->rect().width, 100);
    EXPECT_FLOAT_EQ(progress->Image->fillAmount(), 0.25f);
}

TEST(UIProgressBarTest, MoveFromZeroToOneAtHalfSpeedTakesTwoSeconds) {
    Engine engine;
    GameObject* bar = test::BuildWidgets(R"({"name": "Slider", "components": [{"type": "UIProgressBar", "Image": "."}, {"type": "Image"}]})");
    auto* progress = bar->GetComponent<UIProgressBar>();
    progress->Set(0);
    progress->Move(1);
    // The distance of 1 at half a unit per second gives 2 seconds.
    EXPECT_FLOAT_EQ(progress->moveTime, 2);
    for (int i = 0; i < 10; ++i) engine.Step(0.1);
    // Ten steps of 0.1 s are half of the 2 s move. The tolerance absorbs rounding from the
    // repeated float additions.
    EXPECT_NEAR(progress->Value, 0.5f, 1e-4);
    for (int i = 0; i < 10; ++i) engine.Step(0.1);
    EXPECT_FLOAT_EQ(progress->Value, 1);
    // One step past the end shows that the value does not overshoot.
    engine.Step(0.1);
    EXPECT_FLOAT_EQ(progress->Value, 1);
    // A speed of 0 would never arrive; the bar jumps.
    progress->Speed = 0;
    progress->Move(0.3f);
    EXPECT_FLOAT_EQ(progress->Value, 0.3f);
}

} // namespace
} // namespace nomlet
