// The director's scaling of one freshly taken creature, as the match runs it for every creature
// it adds: a weak creature (the common case, which must allocate nothing and build no log
// text), a boss in the late game for comparison, and a plain baseline that only writes the
// creature's stats. "allocs_per_call" counts heap allocations made inside the timed loop.
#include <benchmark/benchmark.h>

#include <memory>

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Support/CountingAllocator.h"

namespace {

struct ScalingWorld {
    std::unique_ptr<Train> train = TrainDb::RandomTrain();
    std::unique_ptr<EndlessModeRunner> runner;
    ScalingWorld() {
        Log::Enabled = false; // the row line of Start
        GameVars::NewGame();
        // 25 carriages, no two of one kind and star level.
        const auto& rows = TrainDb::Carriages();
        for (int i = 0; i < 25; ++i) train->Insert(-1, TrainDb::CreateCarriage(rows[std::size_t(i)].Key), false, false);
        runner = EndlessModeRunner::Create();
        runner->Start(Global::Difficulty::Normal);
        runner->Scaling = 3.5;
        Log::Enabled = true;
    }
    ~ScalingWorld() { Global::SetPlayer(nullptr); }
};

// The kind's base values, as a fresh lease holds them.
void Fresh(Creature& c, CreatureType type) {
    c.ResetForLease();
    c.Type = type;
    c.BossType = type == CreatureType::Boss ? CreatureBossType::Normal : CreatureBossType::None;
    c.MaxHealth = 20.0;
    c.Health = 20.0;
    c.Damage = 2.0;
    c.MoveSpeed = 90.0;
}

void Report(benchmark::State& state, std::uint64_t allocations) {
    state.counters["allocs_per_call"] = benchmark::Counter(CountingAllocator::PerIteration(allocations, state));
}

// Scales a fresh copy of the creature once per iteration.
void TimeScaling(benchmark::State& state, ScalingWorld& world, CreatureType type) {
    Creature c;
    const CountingAllocator::Armed armed;
    for (auto _ : state) {
        Fresh(c, type);
        world.runner->ApplyScaling(c);
        benchmark::DoNotOptimize(c);
    }
    Report(state, armed.Count());
}

void BM_ApplyScalingWeak(benchmark::State& state) {
    ScalingWorld world;
    TimeScaling(state, world, CreatureType::Weak);
}
BENCHMARK(BM_ApplyScalingWeak);

void BM_ApplyScalingLateBoss(benchmark::State& state) {
    ScalingWorld world;
    world.runner->BossesSpawned = 5;
    GameVars::ElapsedTimeSeconds = 9000.0;
    TimeScaling(state, world, CreatureType::Boss);
    GameVars::ElapsedTimeSeconds = 0.0;
}
BENCHMARK(BM_ApplyScalingLateBoss);

// Baseline: the same stat writes without the director's formulas.
void BM_WriteCreatureStatsBaseline(benchmark::State& state) {
    Creature c;
    double s = 3.5;
    for (auto _ : state) {
        Fresh(c, CreatureType::Weak);
        benchmark::DoNotOptimize(s);
        c.SetMaxHealth(c.MaxHealth * s);
        c.Damage += s;
        c.MoveSpeed += 5.0 * s;
        c.SetScale(s, s);
        c.SetArmor(c.GetArmor());
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_WriteCreatureStatsBaseline);

} // namespace
