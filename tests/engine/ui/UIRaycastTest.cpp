/*
 * Tests which UI node lies under a point, in what order nodes are drawn, and whether a cached
 * lookup agrees with the plain one. Helpers assemble prefab JSON, the scene is built from it, and
 * raycasts or draw lists are compared with expected nodes. The cache tests keep one cache alive
 * while the scene changes beneath it, so each query meets whatever the previous one left behind.
 * Some compare its answers with an uncached walk, others read its counters to see how much work it
 * repeated.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIRaycast.h"
#include "engine/ui/UIScreen.h"
#include "UITestSupport.h"

namespace nomlet {
namespace {

// Inside this namespace the plain name Canvas means this helper and hides the component class,
// which is why the class is written nomlet::Canvas below. The children are a comma-separated list
// without brackets. The extra components are spliced in after the canvas and need a leading comma;
// an empty string leaves out the raycaster.
std::string Canvas(const char* name, int order, const char* children, const char* extra = R"(, {"type": "GraphicRaycaster"})") {
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "Canvas", "sortingOrder": )" +
           std::to_string(order) + "}" + extra + R"(], "children": [)" + children + "]}";
}

// A full-screen image named `name` with extra image properties.
std::string Full(const char* name, const char* props = "") {
    // The properties go straight after the image's type, so a non-empty value must begin with a
    // comma.
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image")" +
           props + "}]}";
}

class UIRaycastTest : public ::testing::Test {
protected:
    // Returns an empty name when nothing is hit, so an empty expectation in the cases below means
    // no hit at all.
    std::string TopAtCentre() {
        const RaycastHit hit = UIRaycast::Top(engine.GetScene(), {540, 960});
        return hit.node ? hit.node->name() : "";
    }
    Engine engine;
};

TEST_F(UIRaycastTest, HigherCanvasOrderIsHitFirstWhateverTheCreationOrder) {
    // The higher canvas is built first, so a rule that put later roots on top would give the wrong
    // order here.
    test::BuildUI(Canvas("High", 10, Full("A").c_str()));
    test::BuildUI(Canvas("Low", 5, Full("B").c_str()));
    // Hits come front to back: the first is what the pointer touches.
    auto hits = UIRaycast::All(engine.GetScene(), {540, 960});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].node->name(), "A");
    EXPECT_EQ(hits[1].node->name(), "B");
}

TEST_F(UIRaycastTest, LaterSiblingInOneCanvasIsOnTop) {
    test::BuildUI(Canvas("C", 0, (Full("First") + "," + Full("Second")).c_str()));
    EXPECT_EQ(TopAtCentre(), "Second");
}

TEST_F(UIRaycastTest, RaycastFlagsMasksAndGroupsDecideWhatIsHit) {
    struct Case {
        const char* what;
        // Holds the text by value, because the JSON is assembled from temporaries that are gone
        // once the array is initialised.
        std::string tree;
        const char* top;
    };
    const Case cases[] = {
        {"raycastTarget false passes through", Canvas("C", 0, (Full("Under") + "," + Full("Over", R"(, "raycastTarget": false)")).c_str()), "Under"},
        {"a canvas without a raycaster is not hit", Canvas("C", 0, Full("X").c_str(), ""), ""},
        {"inactive nodes are not hit", Canvas("C", 0, R"({"name": "Off", "active": false, "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image"}]})"), ""},
        {"a group that does not block lets the pointer through",
         Canvas("C", 0, (Full("Under") + R"(, {"name": "G", "components": [{"type": "RectTransform", "stretch": true},
             {"type": "CanvasGroup", "blocksRaycasts": false}], "children": [)" + Full("Over") + "]}").c_str()), "Under"},
        {"a mask clips what lies outside it",
         Canvas("C", 0, (Full("Under") + R"(, {"name": "M", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
             "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100]}, {"type": "RectMask"}], "children": [)" + Full("Clipped") + "]}").c_str()), "Under"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* root = test::BuildUI(c.tree);
        EXPECT_EQ(TopAtCentre(), c.top);
        // The tree has to be gone before the next case builds its own, since a leftover
        // full-screen image would be hit as well.
        GameObject::Destroy(root);
        engine.Step(0);
    }
}

TEST_F(UIRaycastTest, NestedOverrideCanvasesSortWithinTheirLayer) {
    // Layer 300 holds a window whose own order (631) is above layer 600's root order; the window
    // still draws below everything of layer 600.
    test::BuildUI(Canvas("Normal", 300, R"({"name": "Window", "components": [{"type": "Canvas", "sortingOrder": 631, "overrideSorting": true},
        {"type": "RectTransform", "stretch": true}, {"type": "Image"}]})"));
    test::BuildUI(Canvas("Top", 600, R"({"name": "Tip", "components": [{"type": "Canvas", "sortingOrder": 61, "overrideSorting": true},
        {"type": "RectTransform", "stretch": true}, {"type": "Image"}]})"));
    // Root orders are compared first, 600 against 300, and a nested order counts only inside its
    // own root. Neither nested canvas has a raycaster; the one on the root serves them.
    EXPECT_EQ(TopAtCentre(), "Tip");
    auto list = UIDrawList::Collect(engine.GetScene());
    ASSERT_EQ(list.size(), 2u);
    // The draw list runs back to front, the opposite of the raycast hits, so the topmost node
    // comes last.
    EXPECT_EQ(list[0].node->name(), "Window");
    EXPECT_EQ(list[1].node->name(), "Tip");
}

TEST_F(UIRaycastTest, DrawListGivesScreenRectsAndGroupAlpha) {
    test::BuildUI(Canvas("C", 0, R"({"name": "G", "components": [{"type": "RectTransform", "stretch": true}, {"type": "CanvasGroup", "alpha": 0.5}],
        "children": [{"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
        "sizeDelta": [100, 50]}, {"type": "Image", "sprite": "Sprite/x", "color": [1, 1, 1, 0.8]}]},
        {"name": "Blocker", "components": [{"type": "RectTransform", "stretch": true}, {"type": "TouchBlocker"}]},
        {"name": "Label", "components": [{"type": "Text", "text": "hi"}]}]})"));
    auto list = UIDrawList::Collect(engine.GetScene());
    ASSERT_EQ(list.size(), 2u); // the blocker draws nothing
    EXPECT_EQ(list[0].kind, UIDrawItem::Kind::Image);
    EXPECT_EQ(list[0].rect, (Rect{0, 0, 100, 50})); // top-left of the screen
    // The image's own alpha is multiplied by the group's: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(list[0].color.a, 0.4f);
    EXPECT_EQ(list[0].image->sprite, "Sprite/x");
    EXPECT_EQ(list[1].kind, UIDrawItem::Kind::Text);
    EXPECT_EQ(list[1].text->text(), "hi");
}

// The cache answers as the uncached walk after each change to the scene, never from a stale list.
TEST(UIRaycastCacheTest, EveryChangeIsSeenAndNothingStaleIsHit) {
    Engine engine;
    Scene& scene = engine.GetScene();
    // A back panel under two buttons side by side; a second canvas, lower, under all of it.
    auto button = [](const char* name, int x) {
        return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
            "pivot": [0, 0], "sizeDelta": [100, 100], "anchoredPosition": [)" + std::to_string(x) + R"(, 0]}, {"type": "Image"}]})";
    };
    test::BuildUI(Canvas("Low", 0, Full("Floor").c_str()));
    // On top of the buttons, a layer of effects that let the pointer through.
    GameObject* ui = test::BuildUI(Canvas("UI", 5, (Full("Back") + "," + R"({"name": "Group", "components": [{"type": "RectTransform", "stretch": true},
        {"type": "CanvasGroup"}], "children": [)" + button("A", 0) + "," + button("B", 200) + R"(]}, {"name": "Fx", "components": [{"type": "RectTransform",
        "stretch": true}], "children": [)" + Full("Coin", R"(, "raycastTarget": false)") + "]}").c_str()));
    // A canvas above everything without a raycaster: nothing in it is hit until one is added.
    test::BuildUI(Canvas("Plain", 7, button("Panel", 0).c_str(), ""));
    GameObject* effects = GameObject::Create("Effects"); // a root without canvases
    GameObject* a = scene.Find("UI/Group/A");
    GameObject* b = scene.Find("UI/Group/B");
    GameObject* fx = scene.Find("UI/Fx");
    ASSERT_TRUE(ui && a && b && fx);
    // Looks the coin up at each call, because the child at index 0 is replaced as coins are
    // destroyed.
    auto coin = [&] { return fx->Child(0)->GetComponent<Image>(); };
    UIRaycastCache cache(scene);
    // Raycast points count y upwards from the bottom-left corner. At the start the first lies in A
    // (x 0 to 100), the second in B (x 200 to 300), and the third above both, over the back panel.
    const Vector2 points[] = {{50, 50}, {250, 50}, {50, 250}};
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        // The uncached walk supplies the expected answer, so a change needs no hand-written
        // result. The trace names the step that broke.
        for (Vector2 p : points) EXPECT_EQ(cache.Top(p).node, UIRaycast::Top(scene, p).node) << p.x << "," << p.y;
    };
    // Fills the cache before any change, so that the first step already has something stale to get
    // wrong.
    check("first");
    // One fixed expectation, since two lookups that both found nothing would agree as well.
    EXPECT_EQ(cache.Top(points[0]).node, a);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The steps build on each other and run in this order: each starts from the scene the previous
    // one left. Inserting, removing or moving one can change what later steps exercise, or leave a
    // pointer they use without its node.
    const Change changes[] = {
        {"moved", [&] { a->transform().localPosition = {0, 200, 0}; }},
        {"resized", [&] { a->GetComponent<RectTransform>()->sizeDelta = {300, 300}; }},
        {"hidden", [&] { a->SetActive(false); }},
        {"shown", [&] { a->SetActive(true); }},
        {"not a raycast target", [&] { b->GetComponent<Image>()->SetRaycastTarget(false); }},
        {"a raycast target again", [&] { b->GetComponent<Image>()->SetRaycastTarget(true); }},
        {"its image disabled", [&] { a->GetComponent<Image>()->SetEnabled(false); }},
        {"enabled", [&] { a->GetComponent<Image>()->SetEnabled(true); }},
        {"the buttons' group moved off the row", [&] { scene.Find("UI/Group")->transform().localPosition = {0, 150, 0}; }},
        {"scaled to half about its centre", [&] { scene.Find("UI/Group")->transform().localScale = {0.5f, 0.5f, 1}; }},
        {"put back", [&] {
             scene.Find("UI/Group")->transform().localPosition = {0, 0, 0};
             scene.Find("UI/Group")->transform().localScale = {1, 1, 1};
         }},
        {"the group lets through", [&] { scene.Find("UI/Group")->GetComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"the group blocks", [&] { scene.Find("UI/Group")->GetComponent<CanvasGroup>()->blocksRaycasts = true; }},
        {"the lower canvas raised", [&] { scene.Find("Low")->GetComponent<nomlet::Canvas>()->sortingOrder = 9; }},
        {"lowered", [&] { scene.Find("Low")->GetComponent<nomlet::Canvas>()->sortingOrder = 0; }},
        {"the root's raycaster disabled", [&] { ui->GetComponent<GraphicRaycaster>()->SetEnabled(false); }},
        {"enabled again", [&] { ui->GetComponent<GraphicRaycaster>()->SetEnabled(true); }},
        {"a mask on the group, narrower than the buttons' row", [&] {
             GameObject* group = scene.Find("UI/Group");
             // On a stretched node the size is added to the parent's: 1080 - 900 = 180 wide, less
             // than the 300 the two buttons span.
             group->GetComponent<RectTransform>()->sizeDelta = {-900, 0};
             group->AddComponent<RectMask>();
         }},
        {"the mask as wide as the screen", [&] { scene.Find("UI/Group")->GetComponent<RectTransform>()->sizeDelta = {0, 0}; }},
        {"a group letting through added to the canvas root", [&] { ui->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"that group blocks", [&] { ui->GetComponent<CanvasGroup>()->blocksRaycasts = true; }},
        {"a nested canvas sorting below", [&] {
             auto* nested = scene.Find("UI/Group")->AddComponent<nomlet::Canvas>();
             // Without the override the order of -1 would not apply. It puts the group below the
             // other content of its root canvas.
             nested->overrideSorting = true;
             nested->sortingOrder = -1;
         }},
        {"the nested canvas raised", [&] { scene.Find("UI/Group")->GetComponent<nomlet::Canvas>()->sortingOrder = 20; }},
        {"the group hidden", [&] { scene.Find("UI/Group")->SetActive(false); }},
        {"a button in the hidden group made not a target", [&] { b->GetComponent<Image>()->SetRaycastTarget(false); }},
        {"the group shown again", [&] { scene.Find("UI/Group")->SetActive(true); }},
        {"hidden again, its canvas re-sorted, a button moved out and back, shown", [&] {
             // Several changes pile up while the group is hidden, with no lookup in between, so
             // the cache must account for them together once it is shown. B also becomes a target
             // again here, undoing an earlier step.
             GameObject* group = scene.Find("UI/Group");
             group->SetActive(false);
             group->GetComponent<nomlet::Canvas>()->sortingOrder = 2;
             b->GetComponent<Image>()->SetRaycastTarget(true);
             // A leaves and returns before the next lookup, so its parent looks unchanged although
             // the child lists were edited.
             a->SetParent(ui);
             a->SetParent(group);
             group->SetActive(true);
         }},
        {"a panel with a canvas of its own added", [&] {
             test::BuildUI(R"({"name": "Popup", "components": [{"type": "RectTransform", "stretch": true},
                 {"type": "Canvas", "overrideSorting": true, "sortingOrder": 30}], "children": [)" + button("Ok", 0) + "]}", ui);
         }},
        {"that panel destroyed (its canvas with it)", [&] {
             GameObject::Destroy(scene.Find("UI/Popup"));
             engine.Step(0);
         }},
        {"the canvas root hidden", [&] { ui->SetActive(false); }},
        {"shown again", [&] { ui->SetActive(true); }},
        {"reordered", [&] { b->SetSiblingIndex(0); }},
        {"re-parented under the back", [&] { a->SetParent(scene.Find("UI/Back")); }},
        {"re-parented out of the canvases", [&] { a->SetParent(effects); }},
        {"a new button on top", [&] { test::BuildUI(button("C", 0), ui); }},
        {"destroyed", [&] {
             GameObject::Destroy(b);
             engine.Step(0);
         }},
        {"a coin added to the effects", [&] { test::BuildUI(Full("Coin2", R"(, "raycastTarget": false)"), fx); }},
        {"a coin made a raycast target", [&] { coin()->SetRaycastTarget(true); }},
        {"and let through again", [&] { coin()->SetRaycastTarget(false); }},
        {"the coin hidden, made a target, then shown", [&] {
             fx->Child(0)->SetActive(false);
             // The target flag changes while the coin is inactive, so it starts to matter only
             // when the coin is shown.
             coin()->SetRaycastTarget(true);
             fx->Child(0)->SetActive(true);
         }},
        {"a coin destroyed", [&] {
             GameObject::Destroy(fx->Child(0));
             engine.Step(0);
         }},
        {"a coin added while a button is hidden", [&] {
             test::BuildUI(Full("Coin3", R"(, "raycastTarget": false)"), fx);
             scene.Find("UI/C")->SetActive(false);
         }},
        {"a button added under the effects", [&] { test::BuildUI(button("D", 200), fx); }},
        {"the effects hidden", [&] { fx->SetActive(false); }},
        {"a raycaster added below a canvas without one", [&] { scene.Find("Plain/Panel")->AddComponent<GraphicRaycaster>(); }},
        {"a canvas root destroyed", [&] {
             // This comes last because the group, the effects and the other nodes below this root
             // go with it. A survives, having been moved under the separate effects root.
             GameObject::Destroy(ui);
             engine.Step(0);
         }},
    };
    for (const Change& c : changes) {
        c.apply();
        check(c.what);
    }
}

// A graphic whose shape is more than its rectangle, switched off and on without moving.
class Shaped : public Graphic {
public:
    bool solid = true;
    // Clearing the flag makes the shape miss everywhere while its rectangle stays as it was, a
    // change that no comparison of positions or sizes could reveal.
    bool Raycast(Vector2 point, const UIFrame& frame) const override { return solid && Graphic::Raycast(point, frame); }
    // Tells the cache that the rectangle alone does not settle a hit, so Raycast must be asked
    // each time. Returning true would let an old answer outlive a flip of the flag.
    bool RaycastsItsRect() const override { return false; }
};

TEST(UIRaycastCacheTest, TheSamePointIsAnsweredAgainOnlyWhileWhatItReadHolds) {
    Engine engine;
    Scene& scene = engine.GetScene();
    GameObject* ui = test::BuildUI(Canvas("UI", 0, Full("Back").c_str()));
    GameObject* back = scene.Find("UI/Back");
    GameObject* shape = test::BuildUI(R"({"name": "Shape", "components": [{"type": "RectTransform", "stretch": true}]})", ui);
    // Added from code rather than JSON, as this class exists only in the test.
    auto* shaped = shape->AddComponent<Shaped>();
    UIRaycastCache cache(scene);
    const Vector2 centre{540, 960};
    EXPECT_EQ(cache.Top(centre).node, shape);
    shaped->solid = false;
    EXPECT_EQ(cache.Top(centre).node, back) << "a finer shape is asked at every call";
    shaped->solid = true;
    EXPECT_EQ(cache.Top(centre).node, shape);
    // All three lookups had the shape under the point, so none of them could be answered from the
    // one before.
    EXPECT_EQ(cache.Reuses(), 0u);

    shape->SetActive(false);
    // With the shape hidden, this lookup is worked out afresh and the next, at the same point, is
    // the first reuse.
    EXPECT_EQ(cache.Top(centre).node, back);
    EXPECT_EQ(cache.Top(centre).node, back);
    EXPECT_EQ(cache.Reuses(), 1u) << "plain rectangles, nothing moved";
    // Stretched across 1080, a size of -1080 gives 1080 - 1080 = 0 wide. The point is the same,
    // but the rectangle it was tested against is not, so the reuse count must stay at 1.
    back->GetComponent<RectTransform>()->sizeDelta = {-1080, 0}; // no width left
    EXPECT_EQ(cache.Top(centre).node, nullptr);
    EXPECT_EQ(cache.Reuses(), 1u);
}

TEST(UIRaycastCacheTest, TakesOnlyWhatChanged) {
    Engine engine;
    Scene& scene = engine.GetScene();
    // Two panels of buttons in one canvas; a root without canvases beside it.
    auto panel = [](const char* name) {
        std::string rows;
        // Every row covers the whole screen, so the last active row of the last active panel is on
        // top. Hiding rows or panels therefore moves the answer in a predictable way.
        for (int i = 0; i < 5; ++i) rows += std::string(i ? "," : "") + Full(("Row" + std::to_string(i)).c_str());
        return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform", "stretch": true}], "children": [)" + rows + "]}";
    };
    test::BuildUI(Canvas("UI", 0, (panel("Left") + "," + panel("Right") + R"(, {"name": "Fx", "components": [{"type": "RectTransform", "stretch": true}]})").c_str()));
    GameObject* effects = GameObject::Create("Effects");
    UIRaycastCache cache(scene);
    auto top = [&] { return cache.Top({540, 960}).node; };
    EXPECT_EQ(top(), scene.Find("UI/Right/Row4"));
    // The first lookup has filled the cache; later counts are measured from here.
    const size_t taken = cache.Takes();
    // A move leaves the set of nodes and their order alone, so nothing has to be taken again.
    scene.Find("UI/Left/Row0")->transform().localPosition = {10, 0, 0};
    (void)top();
    EXPECT_EQ(cache.Takes(), taken) << "nothing changed shape";
    GameObject::Create("Spark", effects)->SetActive(false);
    (void)top();
    EXPECT_EQ(cache.Takes(), taken) << "a root without canvases holds nothing to hit";

    // Inside the canvas, changes among pictures that let the pointer through patch the part in place.
    GameObject* fx = scene.Find("UI/Fx");
    // Three edits happen before the next lookup: a coin is added, hidden, and made a target. They
    // cost one patch in total, since at no point was there an active target among them.
    GameObject* coin = test::BuildUI(Full("Coin", R"(, "raycastTarget": false)"), fx);
    coin->SetActive(false);
    coin->GetComponent<Image>()->SetRaycastTarget(true);
    EXPECT_EQ(top(), scene.Find("UI/Right/Row4"));
    EXPECT_EQ(cache.Takes(), taken) << "a hidden target is nothing to hit";
    EXPECT_EQ(cache.Patches(), 1u);
    // Now an active target appears, which a patch does not cover, so the part is taken again.
    // Destroying the coin costs one more.
    coin->SetActive(true);
    EXPECT_EQ(top(), coin);
    EXPECT_EQ(cache.Takes(), taken + 1);
    GameObject::Destroy(coin);
    engine.Step(0);
    EXPECT_EQ(top(), scene.Find("UI/Right/Row4"));
    EXPECT_EQ(cache.Takes(), taken + 2);
    const size_t retaken = cache.Takes();

    const size_t readBefore = cache.NodesRead();
    scene.Find("UI/Right/Row4")->SetActive(false);
    EXPECT_EQ(top(), scene.Find("UI/Right/Row3"));
    EXPECT_EQ(cache.Takes(), retaken + 1);
    // Only the nodes above the change are read again: the canvas node and the changed panel; its
    // other rows, the left panel and the effects are copied.
    EXPECT_EQ(cache.NodesRead() - readBefore, 2u);

    // A panel hidden and shown again, as a window between its openings, gets back what it held
    // without reading it.
    scene.Find("UI/Right")->SetActive(false);
    EXPECT_EQ(top(), scene.Find("UI/Left/Row4"));
    scene.Find("UI/Left")->SetActive(false);
    // Both panels are hidden and the Fx node has no picture, so nothing in the canvas can be hit.
    EXPECT_EQ(top(), nullptr);
    size_t readFrom = cache.NodesRead();
    scene.Find("UI/Left")->SetActive(true);
    EXPECT_EQ(top(), scene.Find("UI/Left/Row4"));
    EXPECT_EQ(cache.NodesRead() - readFrom, 2u) << "the canvas node and the panel";
    scene.Find("UI/Right")->SetActive(true);
    // Row4 has stayed inactive since it was hidden above, so the restored panel must answer with
    // Row3.
    EXPECT_EQ(top(), scene.Find("UI/Right/Row3"));

    // A window's canvas given a new order, as each opening does, reads only the nodes above its
    // rows, which then sort by the new order, a canvas inside it too.
    auto window = [&](const char* name, int order) {
        return test::BuildUI(std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform", "stretch": true},
            {"type": "Canvas", "overrideSorting": true, "sortingOrder": )" + std::to_string(order) + "}], \"children\": [" + Full("Row") +
                                 R"(, {"name": "Inner", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Canvas"}],
                                 "children": [)" + Full("Top") + "]}]}",
                             scene.Find("UI"));
    };
    GameObject* below = window("Below", 3);
    GameObject* cover = window("Cover", 4);
    EXPECT_EQ(top(), cover->Find("Inner/Top"));
    readFrom = cache.NodesRead();
    // Raises Below from 3 to 5, over Cover's 4. Its inner canvas must rise too, or Cover's would
    // still be hit.
    below->GetComponent<nomlet::Canvas>()->sortingOrder = 5;
    EXPECT_EQ(top(), below->Find("Inner/Top"));
    EXPECT_EQ(cache.NodesRead() - readFrom, 2u) << "the canvas node and the window re-sorted";
    GameObject::Destroy(below);
    GameObject::Destroy(cover);
    engine.Step(0);

    // A canvas taken into the plain root makes it count.
    test::BuildUI(Canvas("Late", 5, Full("Cover").c_str()))->SetParent(effects);
    EXPECT_EQ(top(), scene.Find("Effects/Late/Cover"));
    GameObject::Destroy(scene.Find("Effects/Late"));
    engine.Step(0);
    EXPECT_EQ(top(), scene.Find("UI/Right/Row3"));
    // The count must fall back to 0 once the canvas is destroyed, so that this root can be skipped
    // again. It includes a canvas on the node itself, hence 1 for the main root.
    EXPECT_EQ(effects->CanvasCount(), 0u);
    EXPECT_EQ(scene.Find("UI")->CanvasCount(), 1u);
}

} // namespace
} // namespace nomlet
