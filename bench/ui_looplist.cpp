// Scrolling a virtualised list of 10,000 entries (rows of two kinds and several heights) by one
// screen per frame: the cost of a frame (the list's refresh on the move, then one engine step)
// and how many rows are alive; and a jump to the last entry, which measures every row above it.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/FrameworkComponents.h"
#include "framework/LoopListBehaviour.h"

namespace nomlet {
namespace {

class BenchRow : public LoopListItem {
public:
    // The height depends on the index alone, not on what the row shows: 80 for every hundredth
    // entry, otherwise 110, 150 or 190. Entry 5 gives 5 % 3 = 2, so 190.
    void RefreshSize(int index) override { Rect()->sizeDelta = {800, index % 100 == 0 ? 80.0f : 110.0f + 40.0f * static_cast<float>(index % 3)}; }

protected:
    // Sizes the row by the same rule that measures it, so a shown row and its measured height
    // agree.
    void OnRefresh() override {
        RefreshSize(m_index);
        label->SetText(std::to_string(m_index));
    }

public:
    // Set by the creation callback before it returns the row; OnRefresh uses it unchecked.
    Text* label = nullptr;
};

constexpr int kCount = 10000;
// Follows from the layout in World: the list is 1300 high and the viewport's sizeDelta takes off
// 200. Change them together.
constexpr float kScreen = 1100; // the viewport's height

// The engine is a member, so it is constructed before the constructor's body creates any objects;
// list and scroll are plain pointers to components it does not own.
struct World {
    World() {
        RegisterFrameworkComponents();
        auto prefab = Prefab::Parse(R"({"name": "C", "components": [{"type": "Canvas"}], "children": [
          {"name": "List", "components": [{"type": "RectTransform", "sizeDelta": [900, 1300]},
             {"type": "ScrollView", "content": "List/Viewport/Content", "viewport": "List/Viewport", "inertia": false},
             {"type": "LoopListBehaviour", "StartRemainOffset": 10, "EachItemOffset": 8, "EndRemainOffset": 10}],
           "children": [{"name": "Viewport", "components": [{"type": "RectTransform", "stretch": true, "pivot": [0.5, 1],
               "anchoredPosition": [0, -100], "sizeDelta": [0, -200]}, {"type": "RectMask"}],
             "children": [{"name": "Content", "components": [{"type": "RectTransform"}]}]}]}]})",
                                    "bench");
        GameObject* root = *prefab->Instantiate();
        list = root->Find("List")->GetComponent<LoopListBehaviour>();
        scroll = root->Find("List")->GetComponent<ScrollView>();
        // The last callback names the kind of an entry: 1 for every hundredth, the same entries
        // that RefreshSize makes 80 high, else 0. The creation callback ignores the kind and
        // builds the same node tree for both.
        list->InitWithMulti(
            kCount,
            [](int, RectTransform& parent) -> LoopListItem* {
                GameObject* node = GameObject::Create("Row", &parent.gameObject());
                node->AddComponent<RectTransform>();
                node->AddComponent<Image>();
                GameObject* text = GameObject::Create("Label", node);
                text->AddComponent<RectTransform>()->Stretch();
                auto* row = node->AddComponent<BenchRow>();
                row->label = text->AddComponent<Text>();
                return row;
            },
            [](int index) { return index % 100 == 0 ? 1 : 0; });
        list->JumpToIndex(0, ScrollFocusPosition::Top);
    }
    Engine engine;
    LoopListBehaviour* list = nullptr;
    ScrollView* scroll = nullptr;
};

void BM_LoopListScrollOneScreenPerFrame(benchmark::State& state) {
    World world;
    // The largest offset that still fills the viewport: the content's height less one screen.
    const float end = world.list->RefreshContentHeight() - kScreen;
    float pos = 0;
    double live = 0;
    size_t maxLive = 0;
    long frames = 0;
    for (auto _ : state) {
        // Goes back to the top when a full step would pass the end. With an end of 2500 the
        // offsets would run 1100, 2200, 0, so the jump back is a timed frame as well.
        pos = pos + kScreen > end ? 0 : pos + kScreen;
        world.scroll->SetContentPosition({0, pos});
        world.engine.Step(1.0 / 30);
        const size_t rows = world.list->Items().size();
        live += static_cast<double>(rows);
        maxLive = std::max(maxLive, rows);
        ++frames;
    }
    state.counters["live_rows"] = frames ? live / static_cast<double>(frames) : 0;
    state.counters["max_live_rows"] = static_cast<double>(maxLive);
    // Counts the content's child nodes rather than Items(), so rows that stay in the tree without
    // being listed show as a difference from the live counts.
    state.counters["rows_made"] = static_cast<double>(world.list->ContentRect()->gameObject().ChildCount());
}
BENCHMARK(BM_LoopListScrollOneScreenPerFrame)->Unit(benchmark::kMicrosecond);

void BM_LoopListJumpToLast(benchmark::State& state) {
    World world;
    bool last = false;
    for (auto _ : state) {
        // Alternates so that each iteration really moves: the first goes to the end, as World
        // starts at the top. The reported time is thus an average over jumps both ways.
        last = !last;
        world.list->JumpToIndex(last ? kCount - 1 : 0, last ? ScrollFocusPosition::Bottom : ScrollFocusPosition::Top);
    }
    // Taken once, after the final jump, so it describes the top or the bottom depending on whether
    // the iteration count is even or odd.
    state.counters["live_rows"] = static_cast<double>(world.list->Items().size());
}
BENCHMARK(BM_LoopListJumpToLast)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace nomlet
