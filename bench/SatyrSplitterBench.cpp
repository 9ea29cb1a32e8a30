// The satyr's single-frame spikes, through the match harness on a quiet field: a satyr at
// scaling 5 taking one hit of 99 % of its health throws 1,584 minions at once (396 banks x rate
// 4), each with its own spawner and pooled creature, and that frame is timed with the hit
// (goal: under 16 ms); then one frame of those 1,584 spawners in flight (goal: under 1 ms).
// "BM_QuietFieldFrame" is the same frame with nothing on the field, the baseline of the run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Engine/Audio/AudioStream.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CustomBehavior/SatyrCustomCreatureBehavior.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Global/Cheats.h"
#include "Global/Log.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Util/SplitterSplitSpawner.h"

namespace {

struct SatyrField {
    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    Creature* satyr = nullptr;
    SatyrCustomCreatureBehavior* behavior = nullptr;

    SatyrField() {
        // As the game's start-up does: the kinds' hit sounds then load once into the sound bank
        // instead of being looked for on disk at every lease.
        Engine::AudioStream::RegisterFormats();
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        Log::Enabled = false;
        scene = match->Scene();
        // Warm the creature pool past one throw.
        std::vector<Creature*> warm;
        for (int i = 0; i < 1700; ++i)
            if (Creature* c = scene->creature_pool->Acquire()) warm.push_back(c);
        for (Creature* c : warm) scene->creature_pool->Relinquish(c);
    }
    ~SatyrField() {
        Log::Enabled = true;
        Cheats::Immunity = false;
    }
    void NewSatyr() {
        satyr = match->Spawn("satyr", CreatureType::Boss, GameScene::GetObjectivePosition() - Engine::Vector2{600, 0});
        satyr->SetArmor(0.0);
        behavior = static_cast<SatyrCustomCreatureBehavior*>(satyr->CustomBehavior.get());
        behavior->ApplyScaling(5.0);
        match->Step();
    }
    // Every spawner, minion and the satyr off the field and back in the pool.
    void Clear() {
        for (Engine::Node* child : scene->GetChildren())
            if (auto* s = dynamic_cast<SplitterSplitSpawner*>(child)) s->QueueFree();
        const std::vector<Creature*> all(scene->creatures.begin(), scene->creatures.end());
        for (Creature* c : all) scene->EmergencyCreatureRemove(c);
        match->Step(2);
    }
};

void BM_SatyrThrowsOnAHeavyHit(benchmark::State& state) {
    SatyrField f;
    std::int64_t thrown = 0, rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.NewSatyr();
        const std::int64_t before = f.behavior->ThrownCount();
        state.ResumeTiming();
        f.satyr->InflictDamage(f.satyr->MaxHealth * 0.99);
        f.match->Step();
        state.PauseTiming();
        thrown += f.behavior->ThrownCount() - before;
        ++rounds;
        f.Clear();
        state.ResumeTiming();
    }
    state.counters["minions"] = benchmark::Counter(rounds > 0 ? double(thrown) / double(rounds) : 0.0);
}
BENCHMARK(BM_SatyrThrowsOnAHeavyHit)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ThrownSpawnersFlightFrame(benchmark::State& state) {
    SatyrField f;
    f.NewSatyr();
    f.satyr->InflictDamage(f.satyr->MaxHealth * 0.99);
    f.match->Step();
    state.counters["spawners"] = benchmark::Counter(double(SplitterSplitSpawner::LiveCount()));
    // Each frame is timed while the flights are still on (the nearest land within a frame or two).
    for (auto _ : state) f.match->Step();
}
BENCHMARK(BM_ThrownSpawnersFlightFrame)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_QuietFieldFrame(benchmark::State& state) {
    SatyrField f;
    for (auto _ : state) f.match->Step();
}
BENCHMARK(BM_QuietFieldFrame)->Unit(benchmark::kMicrosecond)->Iterations(20);

} // namespace
