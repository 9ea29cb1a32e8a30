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

#include "Engine/Core/Random.h"

// The same tree churning as a late-game crowd does, each frame: 40 nodes switch processing off
// or on again (timers starting and stopping), 10 pooled children leave from anywhere among their
// siblings and 10 come back at the end of their group (shots and creatures), one child moves.
static void BM_FrameOf10000ProcessingNodesChurning(benchmark::State& state) {
    Engine::SceneTree tree;
    Engine::RandomGenerator rng(7);
    std::vector<Engine::Node*> groups;
    std::vector<Spinner*> nodes;
    for (int g = 0; g < 100; ++g) {
        auto* group = tree.GetRoot()->AddNew<Engine::Node>("Group");
        groups.push_back(group);
        for (int i = 0; i < 100; ++i) {
            auto* s = group->AddNew<Spinner>();
            s->SetProcess(true);
            s->SetPooled(true);
            nodes.push_back(s);
        }
    }
    std::vector<Spinner*> away;
    const auto any = [&](std::size_t n) { return std::size_t(rng.RandiRange(0, std::int64_t(n) - 1)); };
    tree.Step(1.0 / 60);
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i) {
            Spinner* s = nodes[any(nodes.size())];
            s->SetProcess(!s->IsProcessing());
        }
        for (int i = 0; i < 10; ++i) {
            Spinner* s = nodes[any(nodes.size())];
            if (!s->GetParent()) continue;
            s->GetParent()->RemoveChild(s);
            away.push_back(s);
        }
        for (int i = 0; i < 10 && !away.empty(); ++i) {
            groups[any(groups.size())]->AddChild(away.back());
            away.pop_back();
        }
        Engine::Node* group = groups[any(groups.size())];
        if (group->GetChildCount() > 1) group->MoveChild(group->GetChild(0), -1);
        tree.Step(1.0 / 60);
    }
    for (Spinner* s : away) groups[0]->AddChild(s);
    for (Spinner* s : nodes) s->SetPooled(false);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameOf10000ProcessingNodesChurning);
