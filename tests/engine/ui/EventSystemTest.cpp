/*
 * Sends pointer events to a canvas built from JSON and checks which object takes the press, which
 * one gets the click, and when a drag scrolls instead. Events arrive either through the engine's
 * input queue, handled during Step, or directly through Process, which needs no frame. Results are
 * read from the click counters that SetUp attaches to the two buttons, and from the event system's
 * record of the last tap. The last test drives the scroll view by itself, through its normalized
 * position and velocity.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "UITestSupport.h"

namespace nomlet {
namespace {

// Two buttons side by side over a scroll view's content, and a blocker that can be switched on.
constexpr std::string_view kScreen = R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}],
 "children": [
  {"name": "Scroll", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image"}, {"type": "RectMask"},
     {"type": "ScrollView", "content": "Scroll/Content", "inertia": false}],
   "children": [{"name": "Content", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
     "pivot": [0.5, 1], "sizeDelta": [0, 4000]}],
     "children": [
      {"name": "Left", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
        "sizeDelta": [540, 200]}, {"type": "Image"}, {"type": "Button"}],
       "children": [{"name": "Label", "components": [{"type": "Text", "text": "left"}]}]},
      {"name": "Right", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
        "sizeDelta": [540, 200]}, {"type": "Image"}, {"type": "Button"}]}]}]},
  {"name": "Blocker", "active": false, "components": [{"type": "RectTransform", "stretch": true}, {"type": "TouchBlocker"}]}]})";

class EventSystemTest : public ::testing::Test {
protected:
    // Listeners attached here come before those a test adds to the same button, so the counters go
    // up before a test's own handler runs.
    void SetUp() override {
        canvas = test::BuildUI(kScreen);
        ASSERT_NE(canvas, nullptr);
        canvas->Find("Scroll/Content/Left")->GetComponent<Button>()->onClick.AddListener([this] { ++leftClicks; });
        canvas->Find("Scroll/Content/Right")->GetComponent<Button>()->onClick.AddListener([this] { ++rightClicks; });
    }

    Engine engine;
    // Built from the engine's scene and input, so it has to be declared after engine.
    EventSystem events{engine.GetScene(), &engine.Input()};
    GameObject* canvas = nullptr;
    int leftClicks = 0;
    int rightClicks = 0;
    // Centres of the two 540x200 buttons at the top of the 1080 wide screen: 540 / 2 = 270, and
    // 1080 - 270 = 810.
    const Vector2 left{270, 100}, right{810, 100}; // screen coordinates, y down
};

TEST_F(EventSystemTest, TapThroughTheInputQueueClicksTheButtonUnderIt) {
    // Press and release are queued together, so a single Step has to handle both, in order, for
    // the click to count.
    engine.Input().Push({PointerPhase::Down, left});
    engine.Input().Push({PointerPhase::Up, left});
    engine.Step(0.016);
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(rightClicks, 0);
    // The label (not a raycast target) lets the tap reach the button.
    EXPECT_EQ(events.LastTap().pressedOn, "Canvas/Scroll/Content/Left");
    EXPECT_EQ(events.LastTap().clicked, "Canvas/Scroll/Content/Left");
}

TEST_F(EventSystemTest, ReleaseOverAnotherButtonClicksNeither) {
    events.Process({PointerPhase::Down, left});
    events.Process({PointerPhase::Up, right});
    // The sum covers both mistakes: a click for the button that was pressed and one for the button
    // under the release.
    EXPECT_EQ(leftClicks + rightClicks, 0);
}

TEST_F(EventSystemTest, BlockerSwallowsTapsWhileActive) {
    // The blocker stretches over the whole canvas and comes after Scroll among the children, so
    // while active it is hit before the buttons.
    canvas->Find("Blocker")->SetActive(true);
    test::Tap(events, left);
    EXPECT_EQ(leftClicks, 0);
    EXPECT_EQ(events.LastTap().pressedOn, "Canvas/Blocker");
    EXPECT_EQ(events.LastTap().clicked, "");
    canvas->Find("Blocker")->SetActive(false);
    test::Tap(events, left);
    EXPECT_EQ(leftClicks, 1);
}

TEST_F(EventSystemTest, NonInteractableButtonIgnoresTap) {
    // Only the flag changes here; the component stays enabled, unlike in the tests below that call
    // SetEnabled(false).
    canvas->Find("Scroll/Content/Left")->GetComponent<Button>()->interactable = false;
    test::Tap(events, left);
    EXPECT_EQ(leftClicks, 0);
}

TEST_F(EventSystemTest, DragScrollsContentAndCancelsTheClick) {
    auto* content = canvas->Find("Scroll/Content")->GetComponent<RectTransform>();
    // The drag starts once the finger has moved 10 px, and counts from there.
    events.Process({PointerPhase::Down, {270, 100}});
    events.Process({PointerPhase::Move, {270, 90}});
    // From 90, where the drag began, to -110 is 200 px. The first 10 px are not made up for, so
    // the content moves by 200 and not 210. Inertia is off in kScreen, which keeps the result
    // exact.
    events.Process({PointerPhase::Move, {270, -110}}); // finger moves up: the content follows upwards
    events.Process({PointerPhase::Up, {270, -110}});
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 200);
    EXPECT_EQ(leftClicks, 0);

    // Clamped: dragging down past the start leaves the content at its start.
    events.Process({PointerPhase::Down, {270, 300}});
    events.Process({PointerPhase::Move, {270, 310}});
    // The finger goes 990 px down from 310, far more than the 200 px the content had been
    // scrolled, so the clamp decides the result.
    events.Process({PointerPhase::Move, {270, 1300}});
    events.Process({PointerPhase::Up, {270, 1300}});
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}

TEST_F(EventSystemTest, SmallMoveStillClicks) {
    events.Process({PointerPhase::Down, left});
    // 3 px each way is a distance of about 4.2, under the 10 px at which a drag begins, so the
    // press is still a click.
    events.Process({PointerPhase::Move, {left.x + 3, left.y + 3}});
    events.Process({PointerPhase::Up, {left.x + 3, left.y + 3}});
    EXPECT_EQ(leftClicks, 1);
}

TEST_F(EventSystemTest, HandlerThatDestroysItsButtonIsSafe) {
    auto* button = canvas->Find("Scroll/Content/Left")->GetComponent<Button>();
    // The object goes away while its own onClick is still calling listeners, so neither the button
    // nor the event system may rely on it afterwards.
    button->onClick.AddListener([button] { GameObject::Destroy(&button->gameObject()); });
    test::Tap(events, left);
    EXPECT_EQ(leftClicks, 1);
    engine.Step(0.016);
    test::Tap(events, left); // gone: the tap lands on the scroll view
    EXPECT_EQ(leftClicks, 1);
    // Content has no graphic of its own, so with the button gone the next thing hit at this point
    // is the Image on Scroll.
    EXPECT_EQ(events.LastTap().pressedOn, "Canvas/Scroll");
}

TEST_F(EventSystemTest, EveryClickHandlerOfTheNodeRunsUnlessAnEarlierOneDisabledIt) {
    // Six buttons on one node (more than most nodes have); the second disables the last.
    GameObject* node = canvas->Find("Scroll/Content/Right");
    std::vector<Button*> buttons{node->GetComponent<Button>()};
    for (int i = 0; i < 5; ++i) buttons.push_back(node->AddComponent<Button>());
    // Sized once, before the listeners take references into it, and indexed like buttons.
    std::vector<int> clicks(buttons.size(), 0);
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->onClick.AddListener([&clicks, i] { ++clicks[i]; });
    // Button 1 runs before button 5, so the last one is already off when its turn comes and its
    // count stays 0. The click must therefore check each handler just before calling it, not only
    // when gathering them.
    buttons[1]->onClick.AddListener([&buttons] { buttons.back()->SetEnabled(false); });
    events.Process({PointerPhase::Down, right});
    events.Process({PointerPhase::Up, right});
    EXPECT_EQ(clicks, (std::vector<int>{1, 1, 1, 1, 1, 0}));
}

// Disables another component of its object when pressed.
class DisableOnPress : public Component, public IPointerDownHandler {
public:
    // Must be set before the first press: OnPointerDown uses it without a null check.
    Component* victim = nullptr;
    void OnPointerDown(const PointerEventData&) override { victim->SetEnabled(false); }
};

TEST_F(EventSystemTest, ReleaseSeesTheHandlersAsThePressLeftThem) {
    // The press switches the button off: the release finds no click handler there any more.
    GameObject* node = canvas->Find("Scroll/Content/Left");
    node->AddComponent<DisableOnPress>()->victim = node->GetComponent<Button>();
    test::Tap(events, left);
    EXPECT_EQ(leftClicks, 0);
    EXPECT_EQ(events.LastTap().pressedOn, "Canvas/Scroll/Content/Left");
    EXPECT_EQ(events.LastTap().clicked, "");
    // The record of the press outlives the change: the node still counts as pressed although no
    // click followed.
    EXPECT_EQ(events.LastPressedOn(), node);
    EXPECT_EQ(events.LastClicked(), nullptr);
}

TEST_F(EventSystemTest, EachTapFindsTheHandlersAsTheyAreThen) {
    GameObject* node = canvas->Find("Scroll/Content/Left");
    auto* button = node->GetComponent<Button>();
    test::Tap(events, left);
    EXPECT_EQ(events.LastClicked(), node);
    button->SetEnabled(false);
    test::Tap(events, left);
    EXPECT_EQ(events.LastClicked(), nullptr) << "its button switched off";
    // A button on the content above takes the taps its child no longer handles.
    GameObject* content = canvas->Find("Scroll/Content");
    int contentClicks = 0;
    // Left is still what the finger hits, but with its button off the search for a click handler
    // goes on to the parent.
    content->AddComponent<Button>()->onClick.AddListener([&] { ++contentClicks; });
    test::Tap(events, left);
    EXPECT_EQ(events.LastClicked(), content);
    button->SetEnabled(true);
    test::Tap(events, left);
    EXPECT_EQ(events.LastClicked(), node);
    // Of the four taps that reach this node, the first and the last count for Left, the second for
    // nobody and the third for Content.
    EXPECT_EQ(leftClicks, 2);
    EXPECT_EQ(contentClicks, 1);
}

TEST(ScrollViewTest, NormalizedPositionAndInertia) {
    Engine engine;
    GameObject* canvas = test::BuildUI(kScreen);
    auto* scroll = canvas->Find("Scroll")->GetComponent<ScrollView>();
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1); // at the top
    scroll->SetNormalizedPosition({0, 0});
    // Position 0 is the bottom: the 4000 high content can move by what exceeds the 1920 high view,
    // which is 2080.
    EXPECT_NEAR(scroll->content->anchoredPosition().y, 4000 - 1920, 1e-3);
    int changes = 0;
    // Added after the first SetNormalizedPosition, so only the move to 0.5 is counted.
    scroll->onValueChanged.AddListener([&](Vector2) { ++changes; });
    scroll->SetNormalizedPosition({0, 0.5f});
    EXPECT_EQ(changes, 1);

    scroll->inertia = true;
    scroll->SetNormalizedPosition({0, 1});
    // Set after the content is back at the top, so that the movement seen next comes from the
    // velocity alone. A positive y moves the content up, towards its end.
    scroll->velocity = {0, 1000};
    engine.Step(0.1);
    const float afterOne = scroll->content->anchoredPosition().y;
    EXPECT_GT(afterOne, 0);
    // Twenty seconds of frames give the speed time to fall to exactly zero, and the content must
    // not have run past 2080 meanwhile.
    for (int i = 0; i < 200; ++i) engine.Step(0.1);
    EXPECT_EQ(scroll->velocity.y, 0); // slowed down to a stop
    EXPECT_LE(scroll->content->anchoredPosition().y, 4000 - 1920 + 1e-3);
}

} // namespace
} // namespace nomlet
