// The match's kill path: 1,000 registered creatures killed in one frame, through the match
// harness on a quiet field. In Off mode every kill drops a gem until the gem pool's 500 are out,
// then pays gold; in Heavy mode every kill pays gold at once. "time_per_kill" is the kill handler's
// time per creature (the spawning and the clearing between rounds are not timed);
// "allocs_per_kill" counts heap allocations inside the timed kills. Goal: under 2 us a kill and
// no allocation.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameObjects/Creatures/Creature.h"
#include "Global/Cheats.h"
#include "Global/Log.h"
#include "Pools/CreaturePool.h"
#include "Pools/GemPool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/CountingAllocator.h"
#include "Support/MatchHarness.h"

namespace {

constexpr int Kills = 1000;

struct KillField {
    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    std::vector<Creature*> victims;

    KillField() {
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        Log::Enabled = false;
        scene = match->Scene();
        {
            // Warm the creature pool: lease and hand back more than a round needs.
            std::vector<Creature*> warm;
            warm.reserve(Kills + 16);
            for (int i = 0; i < Kills + 16; ++i)
                if (Creature* c = scene->creature_pool->Acquire()) warm.push_back(c);
            for (Creature* c : warm) scene->creature_pool->Relinquish(c);
        }
        scene->gem_pool->Prewarm(GemPool::MaxPoolSize);
        victims.reserve(Kills);
        // One untimed round in each mode: every gem object gets its one connection to the match.
        for (GameScene::PerformanceMode mode : {GameScene::PerformanceMode::Off, GameScene::PerformanceMode::Heavy}) {
            Populate();
            scene->performance_mode = mode;
            for (Creature* c : victims) c->Kill();
            Clear();
        }
    }
    ~KillField() {
        Log::Enabled = true;
        Cheats::Immunity = false;
    }

    // A thousand creatures on the field, away from the objective.
    void Populate() {
        victims.clear();
        const Engine::Vector2 origin = GameScene::GetObjectivePosition();
        for (int i = 0; i < Kills; ++i) {
            const float dx = 300.0f + float(i % 40) * 12.0f, dy = -300.0f + float(i / 40) * 24.0f;
            if (Creature* c = match->Spawn("orc", CreatureType::Weak, origin + Engine::Vector2{dx, dy}, 10.0)) victims.push_back(c);
        }
    }
    // Corpses released, gems handed back, the frame's end run.
    void Clear() {
        const std::vector<Creature*> corpses(scene->dead_creatures.begin(), scene->dead_creatures.end());
        for (Creature* c : corpses) scene->_ReleaseCreatureBody(c);
        match->Step();
        scene->gem_pool->RelinquishAll();
    }
};

void RunKills(benchmark::State& state, GameScene::PerformanceMode mode) {
    // One field per benchmark: a match outliving its benchmark would still be alive beside the
    // next benchmark's match, and would be torn down at exit after the game's globals.
    KillField f;
    std::uint64_t allocations = 0, last_round = 0;
    std::int64_t kills = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.Populate();
        f.scene->performance_mode = mode;
        f.scene->_gem_performance_mode_flag = 0;
        state.ResumeTiming();
        const std::uint64_t before = CountingAllocator::Count();
        CountingAllocator::Arm();
        for (Creature* c : f.victims) c->Kill();
        CountingAllocator::Disarm();
        last_round = CountingAllocator::Count() - before;
        allocations += last_round;
        kills += static_cast<std::int64_t>(f.victims.size());
        state.PauseTiming();
        f.Clear();
        state.ResumeTiming();
    }
    state.counters["time_per_kill"] =
        benchmark::Counter(static_cast<double>(kills), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_kill"] = benchmark::Counter(kills > 0 ? double(allocations) / double(kills) : 0.0);
    // The steady state: what the last round of 1,000 kills allocated.
    state.counters["allocs_last_round"] = benchmark::Counter(double(last_round));
}

void BM_ThousandKillsOffMode(benchmark::State& state) { RunKills(state, GameScene::PerformanceMode::Off); }
BENCHMARK(BM_ThousandKillsOffMode)->Unit(benchmark::kMicrosecond)->Iterations(30);

void BM_ThousandKillsHeavyMode(benchmark::State& state) { RunKills(state, GameScene::PerformanceMode::Heavy); }
BENCHMARK(BM_ThousandKillsHeavyMode)->Unit(benchmark::kMicrosecond)->Iterations(30);

} // namespace

namespace {

// The match's own part of a late-game frame: its per-frame step (run clock, performance mode,
// income, recruitment, the corpses' fades) with 1,000 creatures on the field and 200 corpses
// fading, plus the frame's damage numbers asked for by ten hits. The creatures' own movement
// and the grid's updates are not in it.
struct FrameAccess : GameScene {
    static void Step(GameScene* scene, double delta) { (scene->*(&FrameAccess::Process))(delta); }
};

void BM_MatchFrameStep(benchmark::State& state) {
    KillField f;
    f.Populate();
    if (f.victims.size() < 300) {
        state.SkipWithError("the field could not be populated");
        return;
    }
    for (int i = 0; i < 200 && i < static_cast<int>(f.victims.size()); ++i) {
        Creature* c = f.victims[static_cast<std::size_t>(i)];
        c->Kill();
        // Corpses that keep fading for the whole measurement.
        f.scene->FadeOutCreature(c, 0.0, 1.0e9);
    }
    const CreatureRef victim(f.victims.back());
    f.scene->performance_mode = GameScene::PerformanceMode::Off;
    const CountingAllocator::Armed armed;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) GameScene::ShowDamageNumbers(victim, GameScene::DamageSource::Player, 5.0);
        FrameAccess::Step(f.scene, 1.0 / 600.0);
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(CountingAllocator::PerIteration(armed.Count(), state));
    // The field back to empty for the next run of this benchmark.
    for (Creature* c : f.victims)
        if (c->IsAlive()) c->Kill();
    f.Clear();
}
BENCHMARK(BM_MatchFrameStep)->Unit(benchmark::kMicrosecond);

} // namespace
