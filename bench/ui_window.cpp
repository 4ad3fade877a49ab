// Opening and closing a typical window whose layout is already loaded: instantiating the layout,
// binding the view, the first layout pass (the draw list) and closing or destroying it again.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"
#include "framework/UIManager.h"

namespace nomlet {
namespace {

// A shop-like window: a background, a title, a close button, and a list of 20 rows with an icon,
// a name, a price and a buy button each (about 110 nodes).
std::string ShopLayout() {
    // Rows are 160 high and placed 170 apart downwards from the top of Content: row 0 sits at y 0,
    // row 1 at -170 and row 19 at -3230. The last one therefore ends at 3390, just inside the 3400
    // that Content is given below; more rows or a larger step need a larger Content. The comma
    // goes before each row but the first, which keeps the JSON array valid.
    std::string rows;
    for (int i = 0; i < 20; ++i) {
        if (i) rows += ",";
        rows += R"({"name": "Row)" + std::to_string(i) + R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
          "pivot": [0.5, 1], "sizeDelta": [0, 160], "anchoredPosition": [0, )" + std::to_string(-170 * i) + R"(]}, {"type": "Image"}],
          "children": [
            {"name": "Icon", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
              "sizeDelta": [120, 120], "anchoredPosition": [20, 0]}, {"type": "Image", "sprite": "Sprite/Shop/diamond"}]},
            {"name": "NameTxt", "components": [{"type": "RectTransform", "sizeDelta": [400, 60]}, {"type": "Text", "text": "<color=yellow>100</color> diamonds"}]},
            {"name": "PriceTxt", "components": [{"type": "RectTransform", "sizeDelta": [200, 60], "anchoredPosition": [250, 0]}, {"type": "Text", "text": "x10"}]},
            {"name": "Button", "components": [{"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5],
              "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Button"}],
             "children": [{"name": "Label", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Text", "text": "Buy"}]}]}]})";
    }
    // The root's component type must equal the name World registers, and the node names CloseBtn,
    // Title and Content are the ones BindWidgets looks up, so a rename has to be made in both
    // places.
    return R"({"name": "BenchShopUI", "components": [{"type": "RectTransform", "stretch": true}, {"type": "BenchShopView"}], "children": [
      {"name": "Background", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image", "color": [0, 0, 0, 0.6]}]},
      {"name": "Title", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 200]},
        {"type": "Text", "text": "Shop"}]},
      {"name": "CloseBtn", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [150, 150]},
        {"type": "Image"}, {"type": "Button"}]},
      {"name": "Scroll", "components": [{"type": "RectTransform", "stretch": true, "sizeDelta": [-80, -400]}, {"type": "Image"}, {"type": "RectMask"},
        {"type": "ScrollView", "content": "Scroll/Content"}],
       "children": [{"name": "Content", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
         "sizeDelta": [0, 3400]}], "children": [)" + rows + "]}]}]}";
}

class BenchShopView : public UIView {
public:
    Handle<Button> CloseBtn;
    Handle<Text> Title;
    std::vector<Handle<Button>> buttons;

protected:
    // Runs before the controller's OnInitRoot uses these handles.
    void BindWidgets(WidgetBinder& b) override {
        b.Bind(CloseBtn, "CloseBtn");
        b.Bind(Title, "Title");
        b.BindAll(buttons, "Content");
    }
};

class BenchShopUICtrl : public BaseUI<BenchShopView> {
public:
    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    // Dereferences the bound handles, so the view must exist and be bound by now. The listeners
    // capture this, so the controller has to live as long as the buttons can fire them.
    void OnInitRoot() override {
        view->CloseBtn->onClick.AddListener([this] { Close(); });
        // Every button gets the same listener, which counts clicks without telling rows apart.
        // Neither benchmark clicks, so what is measured is the cost of adding the listeners.
        for (auto& b : view->buttons) b->onClick.AddListener([this] { ++bought; });
    }
    int bought = 0;
};

// Serves the one layout from memory, parsed once.
class MemorySource final : public ILayoutSource {
public:
    // Both layouts are parsed here, while World is being set up, which keeps JSON parsing out of
    // the timed loops.
    MemorySource()
        : layout_(std::make_shared<const Prefab>(*Prefab::Parse(ShopLayout(), "Prefab/UI/BenchShopView"))),
          root_(std::make_shared<const Prefab>(*Prefab::Parse(R"({"name": "UIRoot", "children": [{"name": "Template",
            "components": [{"type": "RectTransform", "stretch": true}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}]}]})", "UIRoot"))) {}
    // The requested name is ignored and there is nothing to wait for: each load hands out the same
    // shared, immutable prefab.
    Task<Result<PrefabPtr>> LoadAsync(std::string) override { co_return layout_; }
    Result<PrefabPtr> LoadBuiltin(std::string) override { return root_; }

private:
    PrefabPtr layout_;
    PrefabPtr root_;
};

struct World {
    // The engine member is constructed before this body runs, so it already exists when the
    // manager initializes. The view type and the layout source are put in place before Initialize
    // and the first Pop. Each benchmark call builds a new World, so these steps repeat within one
    // process.
    World() {
        ComponentRegistry::Register<BenchShopView>("BenchShopView");
        UIManager::Instance().SetLayoutSource(std::make_shared<MemorySource>());
        UIManager::Instance().Initialize();
    }
    Engine engine;
};

// A first opening: instantiate, bind, first layout pass; then the window is destroyed.
void BM_OpenFromLoadedLayout(benchmark::State& state) {
    World world;
    UIManager& ui = UIManager::Instance();
    for (auto _ : state) {
        auto* window = ui.Pop<BenchShopUICtrl>();
        benchmark::DoNotOptimize(UIDrawList::Collect(world.engine.GetScene()).size());
        // No frame is stepped between Pop and this check, so the window must have opened within
        // Pop itself; otherwise the timing would cover a scene without it.
        if (!window->IsOpen()) state.SkipWithError("the window did not open");
        state.PauseTiming();
        // Destroying the window makes the next Pop a first opening again instead of a reopening.
        // The frame stepped afterwards is also untimed, so work that destruction leaves to it is
        // not charged to the next pass.
        ui.DestroyUI<BenchShopUICtrl>();
        world.engine.Step(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFromLoadedLayout)->Unit(benchmark::kMicrosecond);

// Closing and opening again a window whose layout is kept: the common case after the first time.
void BM_ReopenKeptLayout(benchmark::State& state) {
    World world;
    UIManager& ui = UIManager::Instance();
    // The first opening stays outside the loop, so the passes time only closing and reopening.
    // Each pass begins and ends with the window open, which is what lets the next one start with
    // Close.
    ui.Pop<BenchShopUICtrl>();
    for (auto _ : state) {
        auto* window = ui.Get<BenchShopUICtrl>();
        window->Close();
        ui.Pop<BenchShopUICtrl>();
        benchmark::DoNotOptimize(UIDrawList::Collect(world.engine.GetScene()).size());
    }
}
BENCHMARK(BM_ReopenKeptLayout)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace nomlet
