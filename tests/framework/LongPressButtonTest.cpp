/*
 * Checks that holding a button repeats its click at the configured interval, and that releasing or
 * hiding it stops the repetition. Pointer events go through the event system by hand, while engine
 * steps supply the held time; each click, repeated or ordinary, lands in one counter.
 */
#include "WidgetTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "framework/LongPressButton.h"

namespace nomlet {
namespace {

class LongPressButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = test::BuildWidgets(R"({"name": "C", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}], "children": [
          {"name": "Add", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image"}, {"type": "Button"},
            {"type": "LongPressButton", "interval": 1}]}]})");
        root->Find("Add")->GetComponent<Button>()->onClick.AddListener([this] { ++clicks; });
        engine.Step(0.1); // started
    }
    void Hold(double seconds) {
        // The small tolerance prevents an extra step when the summed tenths land just below the
        // requested time.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) engine.Step(0.1);
    }

    Engine engine;
    // Built from the engine's scene, so it must stay declared after the engine.
    EventSystem events{engine.GetScene(), nullptr};
    GameObject* root = nullptr;
    int clicks = 0;
};

TEST_F(LongPressButtonTest, HoldRepeatsEveryIntervalAndReleaseAddsTheOrdinaryClick) {
    events.Process({PointerPhase::Down, {540, 960}});
    Hold(2.5);
    EXPECT_EQ(clicks, 2); // at 1 s and 2 s
    events.Process({PointerPhase::Up, {540, 960}});
    EXPECT_EQ(clicks, 3);
    Hold(2);
    EXPECT_EQ(clicks, 3);
}

TEST_F(LongPressButtonTest, ANewPressStartsAFreshRepetition) {
    events.Process({PointerPhase::Down, {540, 960}});
    Hold(0.7);
    events.Process({PointerPhase::Up, {540, 960}});
    events.Process({PointerPhase::Down, {540, 960}});
    // Discards the click from the first release. Had its 0.7 s carried over, the next 0.9 s would
    // reach 1.6 and fire.
    clicks = 0;
    Hold(0.9);
    EXPECT_EQ(clicks, 0);
    Hold(0.2);
    EXPECT_EQ(clicks, 1);
    root->Find("Add")->SetActive(false); // hidden while held: the repetition stops
    Hold(3);
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace nomlet
