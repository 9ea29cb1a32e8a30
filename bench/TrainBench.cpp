// The train's placement step at the fixed rate: UpdatePosition of a full train (the engine and
// 39 carriages) on a looped track, against a baseline that only samples the 40 track points.
// "allocs_per_call" counts heap allocations inside the timed loop (goal: 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Canvas/Path2D.h"
#include "Engine/Core/SceneTree.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Support/CountingAllocator.h"

namespace {

struct TrackWorld {
    Engine::SceneTree tree;
    Engine::Path2D* track = nullptr;
    Train* train = nullptr;

    explicit TrackWorld(bool in_tree = true) {
        Log::Enabled = false;
        GameVars::NewGame();
        auto path = std::make_unique<Engine::Path2D>("Track");
        // A rounded loop of about 2500 units, as the maps lay them.
        const float r = 400.0f, k = 0.5523f * r;
        auto& curve = *path->GetCurve();
        curve.AddPoint({r, 0}, {0, -k}, {0, k});
        curve.AddPoint({0, r}, {k, 0}, {-k, 0});
        curve.AddPoint({-r, 0}, {0, k}, {0, -k});
        curve.AddPoint({0, -r}, {-k, 0}, {k, 0});
        curve.AddPoint({r, 0}, {0, -k}, {0, k});
        if (in_tree) track = static_cast<Engine::Path2D*>(tree.GetRoot()->AddChild(std::move(path)));
        else track = _OffTree.emplace_back(std::move(path)).get();
        train = static_cast<Train*>(track->AddChild(TrainDb::RandomTrain()));
        train->SetTrack(track);
        const auto& rows = TrainDb::Carriages();
        for (int i = 0; i < 39; ++i)
            train->Insert(-1, TrainDb::CreateCarriage(rows[std::size_t(i) % rows.size()].Key, 1 + i / int(rows.size())), false, false);
        tree.Step(1.0 / 60.0);
        Log::Enabled = true;
    }
    ~TrackWorld() { Global::SetPlayer(nullptr); }

private:
    std::vector<std::unique_ptr<Engine::Path2D>> _OffTree;
};

void TimeUpdatePosition(benchmark::State& state, bool in_tree) {
    TrackWorld world(in_tree);
    if (world.train->Count() != 40) state.SkipWithError("the train is not full");
    world.train->UpdatePosition(1.0 / 60.0); // warm
    const CountingAllocator::Armed armed;
    for (auto _ : state) {
        world.train->UpdatePosition(1.0 / 60.0);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_call"] = benchmark::Counter(CountingAllocator::PerIteration(armed.Count(), state));
}
// In the world: every part's collision area follows it into the physics broadphase.
void BM_TrainUpdatePosition40Parts(benchmark::State& state) { TimeUpdatePosition(state, true); }
BENCHMARK(BM_TrainUpdatePosition40Parts);
// The same train outside any world: the train's own placement work alone.
void BM_TrainUpdatePosition40PartsNoPhysics(benchmark::State& state) { TimeUpdatePosition(state, false); }
BENCHMARK(BM_TrainUpdatePosition40PartsNoPhysics);

// Baseline: the 40 curve samples alone, no nodes moved.
void BM_TrainTrackSamplesBaseline(benchmark::State& state) {
    TrackWorld world;
    const Engine::Curve2D& curve = *world.track->GetCurve();
    const float length = curve.GetBakedLength();
    float progress = 0.0f;
    for (auto _ : state) {
        progress = std::fmod(progress + 100.0f / 60.0f, length);
        Engine::Vector2 p, t;
        for (int i = 0; i < 40; ++i) {
            float at = std::fmod(progress - 32.0f * float(i) + length, length);
            curve.SampleBakedWithTangent(at, p, t);
            benchmark::DoNotOptimize(p);
            benchmark::DoNotOptimize(t);
        }
    }
}
BENCHMARK(BM_TrainTrackSamplesBaseline);

} // namespace
