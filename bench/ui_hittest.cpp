// Hit testing a tap against a screen of 300 UI nodes: the topmost raycast target under a point,
// and a whole tap (press and release) routed through the event system to a button.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRaycast.h"
#include "engine/ui/UIComponents.h"

namespace nomlet {
namespace {

// Three canvases; the top one holds a grid of 10 panels x 9 cells, each cell a button with an
// icon and a label: 300 nodes in all.
std::string Screen() {
    std::string panels;
    int nodes = 0;
    for (int p = 0; p < 10; ++p) {
        if (p) panels += ",";
        std::string cells;
        for (int c = 0; c < 9; ++c) {
            if (c) cells += ",";
            const int x = (c % 3) * 360, y = -(p * 192 + (c / 3) * 64);
            cells += R"({"name": "Cell)" + std::to_string(c) + R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
              "pivot": [0, 1], "sizeDelta": [350, 60], "anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) + R"(]},
              {"type": "Image"}, {"type": "Button"}], "children": [
                {"name": "Icon", "components": [{"type": "RectTransform", "sizeDelta": [50, 50]}, {"type": "Image", "raycastTarget": false}]},
                {"name": "Label", "components": [{"type": "Text", "text": "cell"}]}]})";
            nodes += 3;
        }
        panels += R"({"name": "Panel)" + std::to_string(p) + R"(", "components": [{"type": "RectTransform", "stretch": true}], "children": [)" + cells + "]}";
        nodes += 1;
    }
    (void)nodes; // 280 here, plus the canvases and backgrounds below
    return panels;
}

struct World {
    World() {
        RegisterUIComponents();
        auto add = [](const std::string& json) { (void)*(*Prefab::Parse(json, "bench")).Instantiate(); };
        for (int k = 0; k < 8; ++k) {
            add(R"({"name": "Layer)" + std::to_string(k) + R"(", "components": [{"type": "Canvas", "sortingOrder": )" + std::to_string(k * 100) +
                R"(}, {"type": "GraphicRaycaster"}], "children": [{"name": "Background", "components": [{"type": "RectTransform", "stretch": true},
                {"type": "Image", "raycastTarget": false}]}]})");
        }
        add(R"({"name": "Grid", "components": [{"type": "Canvas", "sortingOrder": 900}, {"type": "GraphicRaycaster"}], "children": [
            {"name": "Background", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image"}]},)" + Screen() + "]}");
        engine.GetScene().Find("Grid/Panel9/Cell8")->GetComponent<Button>()->onClick.AddListener([this] { ++clicks; });
    }
    Engine engine;
    int clicks = 0;
};

void BM_RaycastTop(benchmark::State& state) {
    World world;
    const Vector2 point{720 + 100, 1920 - (9 * 192 + 2 * 64) - 30.0f}; // inside Panel9/Cell8, UI space
    for (auto _ : state) benchmark::DoNotOptimize(UIRaycast::Top(world.engine.GetScene(), point).node);
    if (UIRaycast::Top(world.engine.GetScene(), point).node != world.engine.GetScene().Find("Grid/Panel9/Cell8")) {
        state.SkipWithError("the tap did not reach the cell");
    }
}
BENCHMARK(BM_RaycastTop)->Unit(benchmark::kMicrosecond);

void BM_TapThroughEventSystem(benchmark::State& state) {
    World world;
    EventSystem events(world.engine.GetScene(), nullptr);
    const Vector2 screen{720 + 100, 9 * 192 + 2 * 64 + 30.0f};
    for (auto _ : state) {
        events.Process({PointerPhase::Down, screen});
        events.Process({PointerPhase::Up, screen});
    }
    if (world.clicks != static_cast<int>(state.iterations())) state.SkipWithError("taps were lost");
}
BENCHMARK(BM_TapThroughEventSystem)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace nomlet
