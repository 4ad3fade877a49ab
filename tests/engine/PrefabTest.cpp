/*
 * Follows a prefab from JSON text to live objects and back. Parse yields a Prefab, Instantiate
 * builds a separate tree from it, and the free Instantiate copies a live object together with its
 * current state. Gauge, a component private to these tests, has a plain number and a reference, so
 * both property loading and reference resolving can be observed. The remaining tests cover
 * malformed input, and hold the quick reader to the same trees as the slower path through a JSON
 * document.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/AtomicFile.h"
#include "engine/BoundedJson.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIComponents.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

// A component of this test's own layer, with a reference to another node's component.
struct Gauge : Component {
    float speed = 0.5f;
    Handle<Image> fill;
    std::vector<std::string> trace;
    // Records the speed in tenths at the moment of enabling. The default 0.5 would show as 5, so
    // an OnEnable that ran before Load would be visible in the trace.
    void OnEnable() override { trace.push_back("enable speed=" + std::to_string(static_cast<int>(speed * 10))); }
    Status Load(PropertyReader& in) {
        in.Read("speed", speed);
        in.ReadRef("fill", fill);
        // Load still returns Ok after this: the fault is held by the reader, and the case with
        // speed -1 expects it to reach the caller as an error.
        if (speed < 0) in.Fail("speed", "must not be negative");
        return Status::Ok();
    }
    void Save(PropertyWriter& out) const {
        out.Write("speed", speed);
        out.WriteRef("fill", fill);
    }
};

// Left out of the registry on purpose, so that cloning meets a component with no registered type
// name.
struct Unregistered : Component {};

class PrefabTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterUIComponents();
        ComponentRegistry::Register<Gauge>("TestGauge");
    }

    // The origin "Test/Gauge" is part of the contract: the error cases look for it in every
    // message.
    Result<Prefab> Parse(std::string_view text) { return Prefab::Parse(text, "Test/Gauge"); }

    Engine engine;
};

// The root's Gauge refers to "Bar/Fill", a node two levels below it, so the reference can only be
// resolved once the tree beneath is there. Fill is inactive, to show that references and lookups
// reach inactive nodes too.
constexpr std::string_view kGauge = R"({
  "name": "Gauge",
  "components": [{"type": "RectTransform", "sizeDelta": [200, 40]},
                 {"type": "TestGauge", "speed": 2, "fill": "Bar/Fill"}],
  "children": [
    {"name": "Bar", "position": [5, 6], "children": [
      {"name": "Fill", "active": false, "components": [{"type": "Image", "fillAmount": 0.25, "color": "#FF000080"}]}
    ]},
    {"name": "Label", "components": [{"type": "Text", "text": "<color=red>Hi</color>", "alignment": "UpperLeft"}]}
  ]
})";

TEST_F(PrefabTest, InstantiateBuildsTreeWithPropertiesAndReferences) {
    auto prefab = Parse(kGauge);
    ASSERT_TRUE(prefab) << prefab.message();
    auto made = prefab->Instantiate();
    ASSERT_TRUE(made) << made.message();
    GameObject* root = *made;
    EXPECT_EQ(root->name(), "Gauge");
    auto* gauge = root->GetComponent<Gauge>();
    ASSERT_NE(gauge, nullptr);
    EXPECT_FLOAT_EQ(gauge->speed, 2);
    // OnEnable comes after the properties are in place.
    EXPECT_EQ(gauge->trace, (std::vector<std::string>{"enable speed=20"}));
    GameObject* fill = root->Find("Bar/Fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_FALSE(fill->activeSelf());
    EXPECT_EQ(gauge->fill.Get(), fill->GetComponent<Image>());
    EXPECT_FLOAT_EQ(gauge->fill->fillAmount(), 0.25f);
    // The last two hex digits are alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(gauge->fill->color.a, 128 / 255.0f, 1e-6);
    // The prefab gives two numbers, x and y; z stays 0.
    EXPECT_EQ(root->Find("Bar")->transform().localPosition, (Vector3{5, 6, 0}));
    EXPECT_EQ(root->Find("Label")->GetComponent<Text>()->PlainText(), "Hi");
}

TEST_F(PrefabTest, InstancesAreIndependentDeepCopies) {
    auto prefab = Parse(kGauge);
    ASSERT_TRUE(prefab);
    GameObject* a = *prefab->Instantiate();
    GameObject* b = *prefab->Instantiate();
    a->GetComponent<Gauge>()->fill->SetFillAmount(1);
    EXPECT_FLOAT_EQ(b->GetComponent<Gauge>()->fill->fillAmount(), 0.25f);
    // Fill's parent is Bar and Bar's parent is the instance's root, so b's reference must lead
    // back to b and not to a.
    EXPECT_EQ(b->GetComponent<Gauge>()->fill->gameObject().parent()->parent(), b);
}

TEST_F(PrefabTest, CloningALiveObjectCopiesStateAndRetargetsReferences) {
    GameObject* original = *Parse(kGauge)->Instantiate();
    // These edits come after the prefab was built, so a clone made from the prefab's data would
    // show speed 2 and the old text instead of 3 and "changed".
    original->GetComponent<Gauge>()->speed = 3;
    original->Find("Label")->GetComponent<Text>()->SetText("changed");
    GameObject* parent = GameObject::Create("Parent");
    auto copy = Instantiate(*original, parent);
    ASSERT_TRUE(copy) << copy.message();
    EXPECT_EQ((*copy)->parent(), parent);
    EXPECT_FLOAT_EQ((*copy)->GetComponent<Gauge>()->speed, 3);
    EXPECT_EQ((*copy)->Find("Label")->GetComponent<Text>()->text(), "changed");
    // The copy's reference points into the copy, not at the original.
    EXPECT_EQ((*copy)->GetComponent<Gauge>()->fill.Get(), (*copy)->Find("Bar/Fill")->GetComponent<Image>());
}

TEST_F(PrefabTest, CloningAnUnregisteredComponentIsAnError) {
    GameObject* original = GameObject::Create("Thing");
    original->AddComponent<Unregistered>();
    auto copy = Instantiate(*original, nullptr);
    // The clone fails as a whole rather than dropping the component it cannot write, and the
    // message names the type.
    ASSERT_FALSE(copy);
    EXPECT_NE(copy.message().find("Unregistered"), std::string::npos) << copy.message();
}

struct BadCase {
    const char* json;
    const char* expected; // part of the message
};

// Inherits the fixture's engine and registrations and adds one BadCase per run.
class PrefabErrorTest : public PrefabTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(PrefabErrorTest, MalformedPrefabIsAClearErrorAndLeavesNothing) {
    const size_t rootsBefore = engine.GetScene().RootCount();
    auto prefab = Parse(GetParam().json);
    // Some faults show in parsing and others only when components are built; the test accepts
    // either stage, as long as one of them fails.
    Status status = prefab ? prefab->Instantiate().status() : prefab.status();
    ASSERT_FALSE(status);
    EXPECT_NE(status.message().find(GetParam().expected), std::string::npos) << status.message();
    EXPECT_NE(status.message().find("Test/Gauge"), std::string::npos) << status.message();
    // A frame of no length runs first, so the roots are counted after whatever clearing up a frame
    // does. A tree left half built would raise the count.
    engine.Step(0);
    EXPECT_EQ(engine.GetScene().RootCount(), rootsBefore);
}

// Each row expects a fragment of the message, so the wording around it may change. Two rows look
// alike but differ: "Missing" finds no node, while "." finds node A itself, which has no Image.
// The 'A/B' row checks that a fault in a child is reported with its full path.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefabErrorTest,
    ::testing::Values(
        BadCase{R"({"name": "A", )", "not valid JSON"},
        BadCase{R"([1, 2])", "must be a JSON object"},
        BadCase{R"({"active": true})", "\"name\" must be a non-empty string"},
        BadCase{R"({"name": "A", "children": [{"name": ""}]})", "\"name\" must be a non-empty string"},
        BadCase{R"({"name": "A/B"})", "cannot contain '/'"},
        BadCase{R"({"name": "A", "colour": 1})", "unknown member \"colour\""},
        BadCase{R"({"name": "A", "position": [1]})", "\"position\" must be"},
        BadCase{R"({"name": "A", "components": [{"speed": 1}]})", "needs a \"type\" string"},
        BadCase{R"({"name": "A", "components": [{"type": "Nope"}]})", "unknown component type \"Nope\""},
        BadCase{R"({"name": "A", "components": [{"type": "TestGauge", "sped": 1}]})", "unknown property 'sped'"},
        BadCase{R"({"name": "A", "components": [{"type": "TestGauge", "speed": "fast"}]})", "property 'speed': expected a number"},
        BadCase{R"({"name": "A", "components": [{"type": "TestGauge", "speed": -1}]})", "must not be negative"},
        BadCase{R"({"name": "A", "components": [{"type": "TestGauge", "fill": "Missing"}]})", "no node at path 'Missing'"},
        BadCase{R"({"name": "A", "components": [{"type": "TestGauge", "fill": "."}]})", "has no component"},
        BadCase{R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Image", "color": "#12"}]}]})",
                "node 'A/B': Image: property 'color'"},
        BadCase{R"({"name": "A", "components": [{"type": "Text", "alignment": "Middle"}]})", "expected one of"},
        // Faults met through the widgets' property lists: a rule, an accessor, a shorthand.
        BadCase{R"({"name": "A", "components": [{"type": "Text", "fontSize": 0}]})", "Text: property 'fontSize': must be greater than 0"},
        BadCase{R"({"name": "A", "components": [{"type": "Image", "fillAmount": "full"}]})", "property 'fillAmount': expected a number"},
        BadCase{R"({"name": "A", "components": [{"type": "RectTransform", "stretch": 1}]})", "property 'stretch': expected true or false"},
        BadCase{R"({"name": "A", "components": [{"type": "Toggle", "group": "."}]})", "property 'group': node 'A' has no component"}));

// Seventy wrappers and a leaf make 71 nested nodes. Each wrapper adds an object and an array, so
// the JSON is 141 levels deep, past 64 by either count.
TEST_F(PrefabTest, DeepNestingIsRefused) {
    std::string json;
    for (int i = 0; i < 70; ++i) json += R"({"name": "n", "children": [)";
    json += R"({"name": "leaf"})";
    for (int i = 0; i < 70; ++i) json += "]}";
    auto prefab = Parse(json);
    ASSERT_FALSE(prefab);
    EXPECT_NE(prefab.message().find("deeper than 64"), std::string::npos);
}

TEST_F(PrefabTest, ToJsonRoundTripsThroughParse) {
    auto prefab = Parse(kGauge);
    ASSERT_TRUE(prefab);
    // The origin given here differs from the first one; the comparison shows that it does not leak
    // into the JSON.
    auto again = Prefab::FromJson(prefab->ToJson(), "again");
    ASSERT_TRUE(again) << again.message();
    EXPECT_EQ(again->ToJson(), prefab->ToJson());
}

// The tree of a prefab read through nlohmann's own parser and FromJson, the path Parse takes
// for what the quick reader refuses; "refused" when that path fails.
std::string ThroughDocument(std::string_view text) {
    // Bounds are checked before nlohmann sees the text, so input that is too large or too deep
    // counts as refused here as well.
    if (!CheckJsonBounds(text, "doc")) return "refused";
    try {
        Result<Prefab> prefab = Prefab::FromJson(nlohmann::json::parse(text), "doc");
        // Every way of failing gives the same word, which no dumped prefab can equal since a dump
        // starts with a brace. A quick read of text that this path refuses therefore always shows
        // as a mismatch.
        return prefab ? prefab->ToJson().dump() : "refused";
    } catch (const nlohmann::json::exception&) {
        return "refused";
    }
}

TEST_F(PrefabTest, QuickReadBuildsTheSameTreeAsTheDocumentPath) {
    // Every shipped prefab takes the quick path.
    size_t shipped = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::SourceDir() / "data/Prefab")) {
        if (entry.path().extension() != ".json") continue;
        const std::string text = ReadWholeFile(entry.path()).value();
        std::optional<Prefab> quick = Prefab::TryParse(text, "quick");
        ASSERT_TRUE(quick) << entry.path();
        EXPECT_EQ(quick->ToJson().dump(), ThroughDocument(text)) << entry.path();
        ++shipped;
    }
    // Without this, a folder with no prefabs in it would let the loop pass having compared
    // nothing.
    EXPECT_GT(shipped, 0u);
    // Damaged prefabs: whatever the quick reader takes, the document path takes the same way.
    const std::string text = R"({"name": "A", "active": false, "position": [1, 2], "scale": [2, 3, 4], "rotation": 90,
        "components": [{"type": "TestGauge", "speed": 2}], "children": [{"name": "B"}, {"name": "C", "children": []}]})";
    // Puts each of eleven characters, mostly JSON punctuation, at every position in turn. Byte 10,
    // for instance, is the A of the name; a slash there gives valid JSON but a forbidden name,
    // which the quick reader must not take.
    for (size_t i = 0; i < text.size(); ++i) {
        for (char r : std::string_view("{}[]\":,0a/ ")) {
            std::string damaged = text;
            damaged[i] = r;
            // The check runs one way only: a quick reader that gives up is fine, because Parse
            // then falls back to the document path.
            if (std::optional<Prefab> quick = Prefab::TryParse(damaged, "quick")) {
                EXPECT_EQ(quick->ToJson().dump(), ThroughDocument(damaged)) << damaged;
            }
        }
    }
    // A repeated member is left to the document path, which keeps the last.
    EXPECT_FALSE(Prefab::TryParse(R"({"name": "A", "name": "B"})", "quick"));
    // Parse itself still succeeds, with the second name winning, so the fallback is seen working
    // from the caller's side.
    Result<Prefab> repeated = Parse(R"({"name": "A", "name": "B"})");
    ASSERT_TRUE(repeated) << repeated.message();
    EXPECT_EQ(repeated->Name(), "B");
}

TEST_F(PrefabTest, LoadFileReportsMissingFile) {
    test::TempDir dir;
    // A missing file comes back as a failed result, not as an exception.
    auto prefab = Prefab::LoadFile(dir / "Nope.json");
    ASSERT_FALSE(prefab);
}

TEST_F(PrefabTest, ToggleGroupReferenceRegistersTheToggle) {
    auto prefab = Parse(R"({"name": "G", "components": [{"type": "ToggleGroup"}], "children": [
        {"name": "A", "components": [{"type": "Toggle", "group": ".", "isOn": true}]},
        {"name": "B", "components": [{"type": "Toggle", "group": "."}]}]})");
    ASSERT_TRUE(prefab) << prefab.message();
    GameObject* root = *prefab->Instantiate();
    auto* b = root->Find("B")->GetComponent<Toggle>();
    // A starts on through its prefab property. Turning B on can switch A off only if both joined
    // the group on the root, and nothing but the "." references put them there.
    b->SetIsOn(true);
    EXPECT_FALSE(root->Find("A")->GetComponent<Toggle>()->isOn());
}

} // namespace
} // namespace nomlet
