/*
 * Checks that a selector's named string values drive the components that show, colour, label or
 * re-skin a node. Most tests build a small layout from JSON, select a value by name and read the
 * widgets back. An action finds its value by selectorId, takes the stored value when it becomes
 * active and then follows each Select. The remaining tests cover the listener list, the repair of
 * ids and names, lookup, and the errors for malformed data.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/ui/SpriteCatalog.h"
#include "framework/FrameworkComponents.h"
#include "framework/SelectActive.h"
#include "framework/SelectColor.h"
#include "framework/SelectImage.h"
#include "framework/SelectMaterial.h"
#include "framework/SelectText.h"
#include "framework/Selector.h"
#include "framework/UIView.h"

namespace nomlet {
namespace {

class SelectorTest : public ::testing::Test {
protected:
    // The component types must be registered before Build, which creates them from the type names
    // in the JSON. The engine is a member, so it exists before SetUp runs and each test gets a new
    // one.
    void SetUp() override { RegisterFrameworkComponents(); }
    GameObject* Build(const std::string& json) {
        auto prefab = Prefab::Parse(json, "test");
        EXPECT_TRUE(prefab) << prefab.message();
        auto made = prefab->Instantiate();
        EXPECT_TRUE(made) << made.message();
        // EXPECT records a failure but carries on, so a failed instantiation is turned into null
        // here. ASSERT cannot be used in a function that returns a value.
        return made ? *made : nullptr;
    }
    Engine engine;
};

// A selector with entity "state" (id 0) and one SelectActive child with the given settings.
std::string ActiveLayout(const char* settings, const char* value = "0") {
    // The settings text is pasted in as the last members of the component, so it must be valid
    // JSON members without a trailing comma. The value goes between quotes, because selector
    // values are strings.
    return std::string(R"({"name": "Root", "components": [{"type": "Selector", "selectors": [{"id": 0, "Name": "state", "Value": ")") +
           value + R"("}]}], "children": [{"name": "Mark", "components": [{"type": "SelectActive", "selectorId": 0, )" + settings +
           "}]}]}";
}

TEST_F(SelectorTest, SelectActiveFollowsKeysAndInverse) {
    struct Case {
        const char* settings;
        bool afterOne;
        bool afterZero;
    };
    // The mark is active when the value is among the keys, and Inverse flips that result. With key
    // "1" and Inverse, selecting "1" hides the mark and "0" shows it. An empty key list matches
    // nothing, so the mark stays hidden, or stays shown with Inverse.
    const Case cases[] = {
        {R"("Key": ["1"])", true, false},
        {R"("Key": ["1"], "Inverse": true)", false, true},
        {R"("Key": [])", false, false},
        {R"("Key": [], "Inverse": true)", true, true},
        {R"("Key": ["0", "1"])", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        GameObject* root = Build(ActiveLayout(c.settings));
        auto* selector = root->GetComponent<Selector>();
        GameObject* mark = root->Find("Mark");
        selector->Get("state")->Select("1");
        EXPECT_EQ(mark->activeSelf(), c.afterOne);
        selector->Get("state")->Select("0");
        EXPECT_EQ(mark->activeSelf(), c.afterZero);
    }
}

TEST_F(SelectorTest, ActionsTakeTheStoredValueWhenTheLayoutIsBuilt) {
    // Nothing calls Select here, so the mark's state can come only from the value stored in the
    // layout.
    GameObject* shown = Build(ActiveLayout(R"("Key": ["1"])", "1"));
    EXPECT_TRUE(shown->Find("Mark")->activeSelf());
    GameObject* hidden = Build(ActiveLayout(R"("Key": ["1"])", "0"));
    EXPECT_FALSE(hidden->Find("Mark")->activeSelf());
}

TEST_F(SelectorTest, ValueSelectedBeforeFirstActivationAppliesThen) {
    auto prefab = Prefab::Parse(ActiveLayout(R"("Key": ["1"])"), "test");
    GameObject* parent = GameObject::Create("Hidden");
    // The parent is inactive before the layout is built under it, so SelectActive has not
    // subscribed yet, as the listener count of 0 below confirms.
    parent->SetActive(false);
    GameObject* root = *prefab->Instantiate(parent);
    root->GetComponent<Selector>()->Get("state")->Select("1");
    EXPECT_EQ(root->GetComponent<Selector>()->Get("state")->ListenerCount(), 0u);
    // Activation lets SelectActive subscribe, and a new listener is called at once with the
    // current value. That is how the "1" selected earlier still shows the mark.
    parent->SetActive(true);
    EXPECT_TRUE(root->Find("Mark")->activeSelf());
}

TEST_F(SelectorTest, SelectColorLastMatchingKeyWins) {
    GameObject* root = Build(R"({"name": "Root", "components": [{"type": "Selector", "selectors": [{"id": 4, "Name": "quality", "Value": ""}]}],
      "children": [{"name": "Label", "components": [{"type": "Text"}, {"type": "Image"},
        {"type": "SelectColor", "selectorId": 4, "Key": ["0", "1", "1"], "Value": ["#FF0000", "#00FF00", "#0000FF"]}]}]})");
    // Key "1" stands at positions 1 and 2, for green and blue, and the later one wins. A single
    // SelectColor colours both the Text and the Image on its node, and a colour given without
    // alpha is opaque.
    root->GetComponent<Selector>()->Get("quality")->Select("1");
    EXPECT_EQ(root->Find("Label")->GetComponent<Text>()->color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(root->Find("Label")->GetComponent<Image>()->color, (Color{0, 0, 1, 1}));
    root->GetComponent<Selector>()->Get("quality")->Select("7"); // no key: unchanged
    EXPECT_EQ(root->Find("Label")->GetComponent<Text>()->color, (Color{0, 0, 1, 1}));
}

TEST_F(SelectorTest, SelectTextImageAndMaterialSwapTheirWidgets) {
    // The localizer wraps the key in angle brackets, so the test can tell localized text from a
    // raw key.
    SelectText::SetLocalizer([](const std::string& key) { return "<" + key + ">"; });
    // Only this one sprite has a known size, which is what nativeSize needs to resize the icon.
    SpriteCatalog::SetSizeLookup([](std::string_view sprite) -> std::optional<Vector2> {
        if (sprite == "Sprite/Age/3") return Vector2{64, 32};
        return std::nullopt;
    });
    GameObject* root = Build(R"({"name": "Root", "components": [{"type": "Selector", "selectors": [{"id": 1, "Name": "age", "Value": "1"}]}],
      "children": [
        {"name": "Title", "components": [{"type": "Text"}, {"type": "SelectText", "selectorId": 1,
          "Values": [{"Key": "1", "Value": "age_1"}, {"Key": "3", "Value": "age_3"}]}]},
        {"name": "Icon", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image"}, {"type": "SelectImage", "selectorId": 1,
          "nativeSize": true, "Values": [{"Key": "3", "Sprite": "Sprite/Age/3"}]},
          {"type": "SelectMaterial", "selectorId": 1, "Values": [{"Key": "3", "material": "Custom/UGUI/DefaultGray"}, {"Key": "1", "material": ""}]}]}]})");
    // The title already shows the entry for the stored value "1", before any Select.
    EXPECT_EQ(root->Find("Title")->GetComponent<Text>()->text(), "<age_1>");
    root->GetComponent<Selector>()->Get("age")->Select("3");
    EXPECT_EQ(root->Find("Title")->GetComponent<Text>()->text(), "<age_3>");
    auto* image = root->Find("Icon")->GetComponent<Image>();
    EXPECT_EQ(image->sprite, "Sprite/Age/3");
    // The node was laid out with stretch, yet nativeSize gives it the sprite's own 64 by 32.
    EXPECT_EQ(root->Find("Icon")->GetComponent<RectTransform>()->rect().size(), (Vector2{64, 32}));
    ASSERT_NE(image->material, nullptr);
    EXPECT_EQ(image->material->shader(), "Custom/UGUI/DefaultGray");
    root->GetComponent<Selector>()->Get("age")->Select("1");
    // The entry for "1" names an empty material, which clears the grey one. An entry with an empty
    // material therefore differs from having no entry, which would change nothing.
    EXPECT_EQ(image->material, nullptr);
    // Both hooks are static and would otherwise stay in place for later tests.
    SelectText::SetLocalizer(nullptr);
    SpriteCatalog::SetSizeLookup(nullptr);
}

TEST_F(SelectorTest, NestedSelectorOwnsItsSubtree) {
    GameObject* root = Build(R"({"name": "Outer", "components": [{"type": "Selector", "selectors": [{"id": 0, "Name": "state", "Value": "1"}]}],
      "children": [{"name": "Inner", "components": [{"type": "Selector", "selectors": [{"id": 0, "Name": "other", "Value": "0"}]}],
        "children": [{"name": "Mark", "components": [{"type": "SelectActive", "selectorId": 0, "Key": ["1"]}]}]}]})");
    // Both selectors use id 0, and the outer one holds "1", which would show the mark. It stays
    // hidden because the lookup ends at the nearest selector above it.
    EXPECT_FALSE(root->Find("Inner/Mark")->activeSelf()); // driven by the inner selector ("0")
    // Selecting the value already held still calls the listeners, so this would show the mark if
    // it were subscribed to the outer selector.
    root->GetComponent<Selector>()->Get("state")->Select("1");
    EXPECT_FALSE(root->Find("Inner/Mark")->activeSelf());
    root->Find("Inner")->GetComponent<Selector>()->Get("other")->Select("1");
    EXPECT_TRUE(root->Find("Inner/Mark")->activeSelf());
}

TEST_F(SelectorTest, ListenersGetTheCurrentValueAtOnceAndLeaveByLastOccurrence) {
    SelectorEntity entity;
    entity.Value = "1";
    std::vector<std::string> heard;
    // The integers serve only as two distinct addresses that identify the subscribers.
    int owner = 0, other = 0;
    entity.AddListener(&owner, [&](const std::string& v) { heard.push_back("a" + v); });
    entity.AddListener(&other, [&](const std::string& v) { heard.push_back("b" + v); });
    entity.AddListener(&owner, [&](const std::string& v) { heard.push_back("c" + v); });
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "c1"}));
    heard.clear();
    entity.Select("1"); // the same value calls again
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "c1"}));
    // The owner subscribed as "a" and "c", and one call removes only the later entry. So "a2" is
    // still heard below, and an owner needs one removal per subscription.
    entity.RemoveListener(&owner); // the last one of this owner
    entity.RemoveListener(&heard); // never subscribed: nothing
    heard.clear();
    entity.Select("2");
    EXPECT_EQ(heard, (std::vector<std::string>{"a2", "b2"}));
}

TEST_F(SelectorTest, ValidationFixesIdsAndNames) {
    GameObject* root = GameObject::Create("Root");
    auto* selector = root->AddComponent<Selector>();
    // The entries cover an empty name, a repeated id, a repeated name, and a name that collides
    // with a generated one.
    for (auto [id, name] : std::vector<std::pair<int, std::string>>{{3, ""}, {3, "a"}, {-1, "a"}, {4, "c1"}}) {
        SelectorEntity e;
        e.id = id;
        e.Name = name;
        selector->selectors.push_back(e);
    }
    selector->OnValidate();
    std::vector<int> ids;
    std::vector<std::string> names;
    for (const auto& e : selector->selectors) {
        ids.push_back(e.id);
        names.push_back(e.Name);
    }
    // The second 3 becomes -1 because the first entry already holds that id. Several entries may
    // share -1.
    EXPECT_EQ(ids, (std::vector<int>{3, -1, -1, 4}));
    // Names are settled in order. The empty one becomes "c1", the first "a" stays, and the second
    // "a" becomes "c2". The last entry's own "c1" is by then taken, so it becomes "c3".
    EXPECT_EQ(names, (std::vector<std::string>{"c1", "a", "c2", "c3"}));
}

TEST_F(SelectorTest, GetByNameAndIdAndTheViewsSelector) {
    GameObject* root = Build(R"({"name": "Item", "components": [{"type": "UIView"}, {"type": "Selector", "selectors": [
        {"id": 1, "Name": "unlock", "Value": "0"}, {"id": 2, "Name": "canequip", "Value": "1"}]}]})");
    auto* view = root->GetComponent<UIView>();
    // The view returns the Selector on its own node. Both lookups return null for an unknown name
    // or id, so callers must check.
    ASSERT_EQ(view->Selector(), root->GetComponent<Selector>());
    EXPECT_EQ(view->Selector()->Get("canequip")->id, 2);
    EXPECT_EQ(view->Selector()->GetById(1)->Name, "unlock");
    EXPECT_EQ(view->Selector()->Get("missing"), nullptr);
    EXPECT_EQ(view->Selector()->GetById(9), nullptr);
}

TEST_F(SelectorTest, MalformedSelectorDataIsAnError) {
    struct Case {
        const char* json;
        const char* error;
    };
    for (const Case& c : {
             Case{R"({"name": "R", "components": [{"type": "Selector", "selectors": {}}]})", "property 'selectors': expected a list of entries"},
             Case{R"({"name": "R", "components": [{"type": "Selector", "selectors": [{"Nmae": "x"}]}]})", "selectors[0]: unknown property 'Nmae'"},
             Case{R"({"name": "R", "components": [{"type": "SelectColor", "Key": ["1"], "Value": []}]})", "property 'Value': needs one colour per key"},
             Case{R"({"name": "R", "components": [{"type": "SelectImage", "Values": [{"Key": "1", "Sprite": 3}]}]})",
                  "Values[0]: property 'Sprite': expected a string"},
             // A later entry's fault names that entry, after the component's own place.
             Case{R"({"name": "R", "components": [{"type": "SelectImage", "Values": [{"Key": "1", "Sprite": "a"}, {"Key": 2}]}]})",
                  "SelectImage: Values[1]: property 'Key': expected a string"},
         }) {
        auto prefab = Prefab::Parse(c.json, "test");
        // Parsing accepts these layouts, since they are well-formed JSON. The property errors
        // appear only when the components are created by Instantiate.
        ASSERT_TRUE(prefab);
        auto made = prefab->Instantiate();
        ASSERT_FALSE(made) << c.json;
        // Only a part of the message is compared, so the text around it may change, but the
        // property and the entry index must be named.
        EXPECT_NE(made.message().find(c.error), std::string::npos) << made.message();
    }
}

} // namespace
} // namespace nomlet
