#include <benchmark/benchmark.h>

#include "Engine/Core/Signal.h"

static void BM_SignalEmitTo1000Receivers(benchmark::State& state) {
    Engine::Signal<int> signal;
    long sum = 0;
    for (int i = 0; i < 1000; ++i) signal.Connect([&sum](int v) { sum += v; });
    for (auto _ : state) {
        signal.Emit(1);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SignalEmitTo1000Receivers);

#include "Engine/Core/SceneTree.h"

namespace {
struct Spinner : Engine::Node {
    double angle = 0.0;
    void Process(double delta) override { angle += delta; }
};
} // namespace

// One frame of a tree of 10,000 processing nodes (100 groups of 100), headless.
static void BM_FrameOf10000ProcessingNodes(benchmark::State& state) {
    Engine::SceneTree tree;
    for (int g = 0; g < 100; ++g) {
        auto* group = tree.GetRoot()->AddNew<Engine::Node>("Group");
        for (int i = 0; i < 100; ++i) group->AddNew<Spinner>()->SetProcess(true);
    }
    tree.Step(1.0 / 60);
    for (auto _ : state) tree.Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameOf10000ProcessingNodes);
