// The match's target searches with 2,000 creatures registered, built through the match harness
// on a quiet field (no director): the registry walks (nearest, closest to the objective,
// strongest), the grid-backed radius and clump searches, and registering 1,000 creatures from a
// warm pool. "allocs_per_call" counts heap allocations inside the timed loop; the radius search
// returns a fresh list by design (the grid's id list and its own result).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "Global/Log.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/CountingAllocator.h"
#include "Support/MatchHarness.h"

namespace {

constexpr int Crowd = 2000;

struct Field {
    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    DefensiveCarriage carriage;
    Engine::Vector2 origin;

    Field() {
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        Log::Enabled = false;
        scene = match->Scene();
        origin = GameScene::GetObjectivePosition();
        std::mt19937 random(42);
        std::uniform_real_distribution<float> coord(-900.0f, 900.0f);
        std::uniform_int_distribution<int> kind(0, 99);
        for (int i = 0; i < Crowd; ++i) {
            const int k = kind(random);
            const CreatureType type = k < 85 ? CreatureType::Weak : k < 99 ? CreatureType::Strong : CreatureType::Boss;
            match->Spawn(type == CreatureType::Boss ? "priest" : type == CreatureType::Strong ? "orc_rider" : "orc", type,
                         origin + Engine::Vector2{coord(random), coord(random)}, 10.0 + i);
        }
        // A sniper-like carriage on the track's corner, reaching most of the field.
        carriage.SetPosition(origin + Engine::Vector2{400.0f, 300.0f});
        carriage.SetMinRange(50.0);
        carriage.SetMaxRange(700.0);
        carriage.SetAreaOfEffect(60.0);
    }
    ~Field() { Log::Enabled = true; }
};

void Report(benchmark::State& state, std::uint64_t allocations) {
    state.counters["allocs_per_call"] = benchmark::Counter(CountingAllocator::PerIteration(allocations, state));
}

void BM_GetNearestCreature(benchmark::State& state) {
    // Each run builds its own field: no match outlives its benchmark.
    Field f;
    const double lo = 50.0 * 50.0, hi = 700.0 * 700.0;
    const CountingAllocator::Armed armed;
    for (auto _ : state) benchmark::DoNotOptimize(f.scene->GetNearestCreature(f.carriage.GetGlobalPosition(), lo, hi));
    Report(state, armed.Count());
}
BENCHMARK(BM_GetNearestCreature)->Unit(benchmark::kMicrosecond);

void BM_GetCreatureClosestToObjective(benchmark::State& state) {
    Field f;
    const CountingAllocator::Armed armed;
    for (auto _ : state) benchmark::DoNotOptimize(f.scene->GetCreatureClosestToObjective(&f.carriage));
    Report(state, armed.Count());
}
BENCHMARK(BM_GetCreatureClosestToObjective)->Unit(benchmark::kMicrosecond);

void BM_GetStrongestCreature(benchmark::State& state) {
    Field f;
    const CountingAllocator::Armed armed;
    for (auto _ : state) benchmark::DoNotOptimize(f.scene->GetStrongestCreature(&f.carriage));
    Report(state, armed.Count());
}
BENCHMARK(BM_GetStrongestCreature)->Unit(benchmark::kMicrosecond);

void BM_GetCreaturesInRadius150(benchmark::State& state) {
    Field f;
    const Engine::Vector2 centre = f.origin + Engine::Vector2{100.0f, -50.0f};
    std::size_t found = 0;
    const CountingAllocator::Armed armed;
    for (auto _ : state) found += f.scene->GetCreaturesInRadius(centre, 150.0).size();
    Report(state, armed.Count());
    state.counters["found_per_call"] = benchmark::Counter(double(found) / double(std::max<std::int64_t>(1, state.iterations())));
}
BENCHMARK(BM_GetCreaturesInRadius150)->Unit(benchmark::kMicrosecond);

void BM_FindLargestClump(benchmark::State& state) {
    Field f;
    const CountingAllocator::Armed armed;
    for (auto _ : state) benchmark::DoNotOptimize(f.scene->FindLargestClump(&f.carriage));
    Report(state, armed.Count());
}
BENCHMARK(BM_FindLargestClump)->Unit(benchmark::kMicrosecond);

// 1,000 creatures registered from a warm pool (leased beforehand, outside the timing), then
// taken off the field again outside the timing.
void BM_AddCreature1000FromWarmPool(benchmark::State& state) {
    Field f;
    CreaturePool& pool = *f.scene->creature_pool;
    std::vector<Creature*> batch;
    batch.reserve(1000);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coord(-900.0f, 900.0f);
    std::vector<Engine::Vector2> spots;
    for (int i = 0; i < 1000; ++i) spots.push_back(f.origin + Engine::Vector2{coord(random), coord(random)});
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        batch.clear();
        for (int i = 0; i < 1000; ++i) batch.push_back(pool.Acquire("orc"));
        state.ResumeTiming();
        {
            const CountingAllocator::Armed armed;
            for (int i = 0; i < 1000; ++i) f.scene->_AddCreature(batch[std::size_t(i)], spots[std::size_t(i)]);
            allocations += armed.Count();
        }
        state.PauseTiming();
        for (Creature* c : batch) f.scene->EmergencyCreatureRemove(c);
        f.scene->creatures.Compact();
        f.match->Step(); // the deferred calls of the batch
        state.ResumeTiming();
    }
    state.counters["allocs_per_creature"] =
        benchmark::Counter(double(allocations) / double(std::max<std::int64_t>(1, state.iterations()) * 1000));
}
BENCHMARK(BM_AddCreature1000FromWarmPool)->Unit(benchmark::kMillisecond);

} // namespace
