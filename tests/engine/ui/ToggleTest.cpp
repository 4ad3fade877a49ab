/*
 * Drives two toggles in one group through simulated taps and direct calls, and checks both their
 * state and their notifications. A tap travels through the event system and raycaster to a
 * toggle's image, and the toggle's group then decides what else changes. Listeners append to one
 * shared list, which exposes the order of notifications as well as their number.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "UITestSupport.h"

namespace nomlet {
namespace {

class ToggleTest : public ::testing::Test {
protected:
    // Each test calls this first, since the pointers are null until then. A fills the left half of
    // the screen and B the right, so taps at x 200 and 800 reach them. The group path "." names
    // the root, which carries the ToggleGroup.
    void Build(bool allowSwitchOff) {
        root = test::BuildUI(std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"},
          {"type": "ToggleGroup", "allowSwitchOff": )") + (allowSwitchOff ? "true" : "false") + R"(}], "children": [
          {"name": "A", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
            {"type": "Image"}, {"type": "Toggle", "group": ".", "graphic": "A/Check"}],
           "children": [{"name": "Check", "components": [{"type": "Image", "raycastTarget": false}]}]},
          {"name": "B", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image"}, {"type": "Toggle", "group": "."}]}]})");
        a = root->Find("A")->GetComponent<Toggle>();
        b = root->Find("B")->GetComponent<Toggle>();
        a->onValueChanged.AddListener([this](bool on) { changes.push_back(std::string("A") + (on ? "1" : "0")); });
        b->onValueChanged.AddListener([this](bool on) { changes.push_back(std::string("B") + (on ? "1" : "0")); });
    }

    Engine engine;
    // Built from the engine's scene, so it must stay declared after the engine.
    EventSystem events{engine.GetScene(), nullptr};
    GameObject* root = nullptr;
    Toggle* a = nullptr;
    Toggle* b = nullptr;
    std::vector<std::string> changes;
};

TEST_F(ToggleTest, TapsSwitchWithinTheGroup) {
    Build(false);
    test::Tap(events, {200, 960});
    EXPECT_TRUE(a->isOn());
    EXPECT_TRUE(a->graphic->enabled()); // the check mark follows the state
    test::Tap(events, {800, 960});
    EXPECT_FALSE(a->isOn());
    EXPECT_FALSE(a->graphic->enabled());
    EXPECT_TRUE(b->isOn());
    // The toggle losing its state reports before the one gaining it.
    EXPECT_EQ(changes, (std::vector<std::string>{"A1", "A0", "B1"}));
    // Without switch-off, tapping the toggle that is on keeps it on.
    test::Tap(events, {800, 960});
    EXPECT_TRUE(b->isOn());
}

TEST_F(ToggleTest, AllowSwitchOffAndSilentReset) {
    Build(true);
    test::Tap(events, {200, 960});
    test::Tap(events, {200, 960});
    EXPECT_FALSE(a->isOn());
    b->SetIsOn(true);
    // Drops the entries left by the taps, so that the checks below see just what the silent calls
    // add.
    changes.clear();
    root->GetComponent<ToggleGroup>()->SetAllTogglesOff(false);
    EXPECT_FALSE(b->isOn());
    EXPECT_TRUE(changes.empty());
    a->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(changes.empty());
}

} // namespace
} // namespace nomlet
