// A button shows its state in what is drawn: its own picture darker while a finger holds it,
// faded when it cannot be used; its label and other pictures are untouched.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIDrawList.h"
#include "UITestSupport.h"

namespace nomlet {
namespace {

// Icon lies over the middle of the button, where the tests press, and is no raycast target, so the
// press lands on Btn. It has no color entry, which makes a tint that wrongly reached it easy to
// see.
constexpr std::string_view kScreen = R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}],
 "children": [
  {"name": "Panel", "components": [{"type": "RectTransform", "stretch": true}, {"type": "CanvasGroup"}],
   "children": [
    {"name": "Btn", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]}, {"type": "Image", "color": "#FFC040FF"}, {"type": "Button"}],
     "children": [{"name": "Icon", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image", "raycastTarget": false}]}]}]}]})";

class SelectableTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = test::BuildUI(kScreen);
        ASSERT_NE(canvas, nullptr);
        button = canvas->Find("Panel/Btn")->GetComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }
    // Collects the draw list anew at each call, so it gives the colour as of now without an engine
    // step. The first item with the name wins, so names looked up here should be unique in the
    // scene. A node that is not drawn records a failure and yields a default colour, and the test
    // goes on.
    Color Drawn(const char* node) {
        for (const UIDrawItem& item : UIDrawList::Collect(engine.GetScene())) {
            if (item.node->name() == node) return item.color;
        }
        ADD_FAILURE() << node << " is not drawn";
        return {};
    }

    Engine engine;
    EventSystem events{engine.GetScene(), &engine.Input()};
    GameObject* canvas = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    // The middle of the 1080x1920 screen, where y is 960 whether counted from the top or the
    // bottom.
    const Vector2 centre{540, 960};
};

TEST_F(SelectableTest, PressedAndDisabledButtonsDrawDifferentlyFromReleasedOnes) {
    const Color released = Drawn("Btn");
    // Green is the channel compared because it is neither full nor zero in #FFC040FF: 0xC0 is 192,
    // about 0.75.
    EXPECT_FLOAT_EQ(released.g, 0xC0 / 255.0f);

    events.Process({PointerPhase::Down, centre});
    EXPECT_TRUE(button->IsPressed());
    const Color pressed = Drawn("Btn");
    EXPECT_FLOAT_EQ(pressed.g, released.g * Selectable::kPressedColor.g) << "darker while held";
    EXPECT_FLOAT_EQ(pressed.a, released.a);
    EXPECT_FLOAT_EQ(Drawn("Icon").g, 1) << "only the button's own picture is tinted";

    events.Process({PointerPhase::Up, centre});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FLOAT_EQ(Drawn("Btn").g, released.g);

    // Not interactable, by its own switch or by a canvas group above: grey and faded, and a press
    // does not take.
    button->interactable = false;
    // Read without any pointer event in between: the flag alone changes what is drawn.
    EXPECT_FLOAT_EQ(Drawn("Btn").a, Selectable::kDisabledColor.a);
    button->interactable = true;
    canvas->Find("Panel")->GetComponent<CanvasGroup>()->interactable = false;
    EXPECT_FLOAT_EQ(Drawn("Btn").a, Selectable::kDisabledColor.a);
    events.Process({PointerPhase::Down, centre});
    EXPECT_FALSE(button->IsPressed());
    // The release is sent as well, so the count staying at 1 shows that the whole tap was ignored.
    events.Process({PointerPhase::Up, centre});
    EXPECT_EQ(clicks, 1);
}

// The steps build on each other: each one changes the state the previous one left, so moving or
// removing one changes what the later ones expect.
TEST_F(SelectableTest, TheCanvasGroupsAboveCountAsTheyAreNow) {
    auto* panel = canvas->Find("Panel")->GetComponent<CanvasGroup>();
    GameObject& node = button->gameObject();
    // Five groups in a row, more than a button keeps.
    GameObject* chain = canvas;
    // Each group becomes the parent of the next, so Group0 sits directly under the canvas and
    // chain ends up pointing at Group4, the deepest.
    for (int i = 0; i < 5; ++i) {
        chain = GameObject::Create("Group" + std::to_string(i), chain);
        chain->AddComponent<CanvasGroup>();
    }
    struct Step {
        const char* what;
        std::function<void()> apply;
        bool interactable;
    };
    const Step steps[] = {
        {"as made", [] {}, true},
        {"the group above switched to not interactable", [&] { panel->interactable = false; }, false},
        {"that group disabled", [&] { panel->SetEnabled(false); }, true},
        {"enabled again", [&] { panel->SetEnabled(true); }, false},
        {"interactable again", [&] { panel->interactable = true; }, true},
        {"a group added to the canvas, not interactable", [&] { canvas->AddComponent<CanvasGroup>()->interactable = false; }, false},
        {"the button moved out of the canvas", [&] { node.SetParent(nullptr); }, true},
        {"under five groups below the canvas's, the farthest letting nothing through", [&] {
             // The canvas's own group was switched off two steps earlier. Turning it on again
             // leaves Group0 as the only one that blocks, five levels above the button. Panel is
             // no longer an ancestor, so its state does not matter.
             canvas->GetComponent<CanvasGroup>()->interactable = true;
             canvas->Find("Group0")->GetComponent<CanvasGroup>()->interactable = false;
             node.SetParent(chain);
         }, false},
        {"the farthest lets through again", [&] { canvas->Find("Group0")->GetComponent<CanvasGroup>()->interactable = true; }, true},
    };
    for (const Step& step : steps) {
        step.apply();
        EXPECT_EQ(button->IsInteractable(), step.interactable) << step.what;
        // Nothing changes between the two calls, so an answer remembered from the first must agree
        // with it.
        EXPECT_EQ(button->IsInteractable(), step.interactable) << step.what << ", asked again";
    }
}

TEST_F(SelectableTest, APressEndsWhenTheButtonIsTurnedOff) {
    events.Process({PointerPhase::Down, centre});
    ASSERT_TRUE(button->IsPressed());
    // No release is sent between off and on, so turning the object off must itself end the press.
    button->gameObject().SetActive(false);
    button->gameObject().SetActive(true);
    EXPECT_FALSE(button->IsPressed()) << "a button shown again is not stuck down";
}

} // namespace
} // namespace nomlet
