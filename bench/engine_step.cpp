// Cost of one frame with many live components that do nothing: the per-component overhead of the
// update and late-update walks, for components with an (idle) Update and for components that
// override no per-frame hook at all (most of a screen's widgets).
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace {

struct Idle : nomlet::Component {
    void Update() override { benchmark::ClobberMemory(); }
};

void BM_EngineStep(benchmark::State& state) {
    nomlet::Engine engine;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) nomlet::GameObject::Create("Idle")->AddComponent<Idle>();
    engine.Step(1.0 / 30.0); // every Start runs once, before timing
    for (auto _ : state) engine.Step(1.0 / 30.0);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineStep)->Arg(1000);

struct Plain : nomlet::Component {};

void BM_EngineStepNoHooks(benchmark::State& state) {
    nomlet::Engine engine;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) nomlet::GameObject::Create("Plain")->AddComponent<Plain>();
    engine.Step(1.0 / 30.0);
    for (auto _ : state) engine.Step(1.0 / 30.0);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineStepNoHooks)->Arg(1000);

} // namespace
