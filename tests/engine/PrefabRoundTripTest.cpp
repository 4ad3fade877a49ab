// Reading a component's properties from a prefab and writing them back must agree. The check
// itself (support/PrefabRoundTrip) is shown to catch both kinds of drift on small twin Load/Save
// components; the toolkit's widgets, which declare one property list each, pass it with every
// property set away from its default.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/PropertyList.h"
#include "engine/ui/UIComponents.h"
#include "support/PrefabRoundTrip.h"

namespace nomlet {
namespace {

// Reads "limit" but forgets to write it: a copy of a live object loses it.
struct ReadsMore : Component {
    float speed = 1, limit = 10;
    Status Load(PropertyReader& in) {
        in.Read("speed", speed);
        in.Read("limit", limit);
        return Status::Ok();
    }
    // The missing "limit" is the drift under test: with 3 in the prefab, a copy would fall back to
    // the default 10.
    void Save(PropertyWriter& out) const { out.Write("speed", speed); }
};

// Writes "spare", which nothing reads: a copy of a live object cannot be built.
struct WritesMore : Component {
    float speed = 1;
    Status Load(PropertyReader& in) {
        in.Read("speed", speed);
        return Status::Ok();
    }
    void Save(PropertyWriter& out) const {
        out.Write("speed", speed);
        // Load never asks for "spare", and a property that nobody reads is an error, so the
        // written form cannot be loaded again.
        out.Write("spare", 0);
    }
};

// Writes what it read in another unit.
struct WritesOther : Component {
    float seconds = 1;
    Status Load(PropertyReader& in) {
        in.Read("seconds", seconds);
        return Status::Ok();
    }
    // The error grows with each pass: 2 is written as 2000, which read back as seconds is written
    // as 2000000. That is why this twin shows two faults.
    void Save(PropertyWriter& out) const { out.Write("seconds", seconds * 1000); }
};

// One list for both directions, with an accessor and a shorthand.
struct Listed : Component {
    float speed = 1;
    float Limit() const { return limit_; }
    // Negative limits become 0, so what is written can differ from what the prefab said.
    void SetLimit(float limit) { limit_ = limit < 0 ? 0 : limit; }

    // Self is a template parameter so that the same list can be applied to a const component as
    // well as a mutable one.
    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        // Listed ahead of "speed", which it sets, so that a speed given beside it is visited
        // later.
        visit.Shorthand("fast", self, &Listed::SetFast);
        visit("speed", self.speed);
        // Going through SetLimit rather than the field makes a value from a prefab obey the same
        // clamp as one set in code.
        visit.Accessor("limit", self, &Listed::Limit, &Listed::SetLimit);
    }

private:
    void SetFast(bool fast) { speed = fast ? 5 : 1; }
    float limit_ = 10;
};

class PrefabRoundTripTest : public ::testing::Test {
protected:
    // Prefabs name component types by these strings, so the names must be registered before any
    // test builds one. Once for the whole suite is enough.
    static void SetUpTestSuite() {
        RegisterUIComponents();
        ComponentRegistry::Register<ReadsMore>("TestReadsMore");
        ComponentRegistry::Register<WritesMore>("TestWritesMore");
        ComponentRegistry::Register<WritesOther>("TestWritesOther");
        ComponentRegistry::Register<Listed>("TestListed");
    }

    static std::vector<std::string> Faults(std::string_view json) {
        auto prefab = Prefab::Parse(json, "Test/RoundTrip");
        EXPECT_TRUE(prefab) << prefab.message();
        // A parse failure comes back as a fault, so broken JSON cannot pass for an empty,
        // faultless list.
        return prefab ? test::RoundTripFaults(*prefab) : std::vector<std::string>{"does not parse"};
    }

    Engine engine;
};

TEST_F(PrefabRoundTripTest, CatchesEachKindOfDrift) {
    struct Case {
        const char* component;
        const char* fault;
    };
    // Each fault is only a part of the expected message. The last two rows share one input because
    // a changed unit shows both in the first copy and in the copy made from it.
    for (const Case& c : {
             Case{R"({"type": "TestReadsMore", "speed": 2, "limit": 3})", "Node: TestReadsMore: property 'limit' is read but not written"},
             Case{R"({"type": "TestWritesMore", "speed": 2})", "its copy does not build again: "},
             Case{R"({"type": "TestWritesOther", "seconds": 2})", "property 'seconds' is 2 in the prefab but written as 2000"},
             Case{R"({"type": "TestWritesOther", "seconds": 2})", "the copy of its copy differs"},
         }) {
        SCOPED_TRACE(c.component);
        const auto faults = Faults(std::string(R"({"name": "Node", "components": [)") + c.component + "]}");
        // One drift may yield several faults, so it is enough that the expected one is among them.
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(c.fault) != std::string::npos; }))
            << ::testing::PrintToString(faults);
    }
    // With no properties in the prefab there is nothing to compare, which leaves the failed
    // rebuild as the single fault and lets its cause be checked.
    const auto unread = Faults(R"({"name": "Node", "components": [{"type": "TestWritesMore"}]})");
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_NE(unread[0].find("unknown property 'spare'"), std::string::npos) << unread[0];
}

TEST_F(PrefabRoundTripTest, APropertyListAgreesWithItselfAndSkipsShorthands) {
    // "fast" sets speed to 5, which is written as "speed"; the shorthand itself is not written
    // back, and the check must not count that as a loss.
    EXPECT_TRUE(Faults(R"({"name": "Node", "components": [{"type": "TestListed", "fast": true, "limit": 4}]})").empty());
    // The setter runs on reading: a clamped value is written clamped, which the check reports.
    const auto clamped = Faults(R"({"name": "Node", "components": [{"type": "TestListed", "limit": -1}]})");
    // One fault, not two as with the changed unit: 0 reads back as 0, so the second copy equals
    // the first. The speed left out of the prefab is no fault either.
    ASSERT_EQ(clamped.size(), 1u);
    EXPECT_NE(clamped[0].find("property 'limit' is -1 in the prefab but written as 0"), std::string::npos) << clamped[0];
}

TEST_F(PrefabRoundTripTest, EveryToolkitWidgetRoundTrips) {
    // A property left at its default would hide a missing write, since the copy would get the same
    // value anyway. Reference paths such as "Label" and "Mask" start at the prefab's root, and "."
    // is the root itself, which carries the ToggleGroup. Colours appear as a hex string, an array
    // and a name, and each form has to survive.
    const auto faults = Faults(R"({"name": "Root", "components": [
        {"type": "RectTransform", "stretch": true, "pivot": [0, 1]},
        {"type": "Canvas", "sortingOrder": 7, "overrideSorting": true}, {"type": "GraphicRaycaster"},
        {"type": "CanvasGroup", "alpha": 0.5, "interactable": false, "blocksRaycasts": false}, {"type": "ToggleGroup", "allowSwitchOff": true}],
      "children": [
        {"name": "Mask", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "size": [10, 20],
                                          "anchoredPosition": [3, 4]}, {"type": "RectMask"}]},
        {"name": "Picture", "components": [{"type": "Image", "color": "#FF000080", "raycastTarget": false, "material": "Custom/UGUI/DefaultGray",
            "sprite": "Sprite/a", "imageType": "Filled", "fillMethod": "Horizontal", "fillOrigin": 1, "fillClockwise": false,
            "fillAmount": 0.25, "preserveAspect": true}, {"type": "Button", "interactable": false}]},
        {"name": "Label", "components": [{"type": "Text", "color": [0, 1, 0], "text": "<b>Hi</b>", "font": "wqy", "fontSize": 48,
            "alignment": "LowerRight", "wrap": false, "richText": false, "lineSpacing": 1.5}]},
        {"name": "Check", "components": [{"type": "TouchBlocker", "raycastTarget": true},
            {"type": "Toggle", "isOn": true, "graphic": "Label", "group": ".", "interactable": false}]},
        {"name": "List", "components": [{"type": "ScrollView", "content": "Mask", "viewport": "", "horizontal": true, "vertical": false,
            "movementType": "Unrestricted", "inertia": false, "decelerationRate": 0.5}]},
        {"name": "Scene", "components": [{"type": "SpriteRenderer", "sprite": "Sprite/b", "color": "yellow", "sortingOrder": 3},
            {"type": "PolygonCollider2D", "points": [[0, 0], [10, 0], [0, 10]]}]}]})");
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

} // namespace
} // namespace nomlet
