// The saw carriage's blades in a running match (the match harness on a quiet field) among 2,000
// standing creatures.
// - BM_HundredSawBladesStep: 100 blades, half of them held by a creature each (a hit every
//   0.44 s), half flying over open ground (put back every 60 steps, outside the timing); the
//   blades' own work in one physics step: their motion against the collision world, the
//   grinding (hit, sound, cooldown), their life countdown and their cooldown timers, with the
//   allocations it makes. Goal, together with the 120 orbiting discs and 40 beams of the beam
//   and disc carriages: under 0.3 ms per physics step.
// - BM_HundredSawBladesFrameShare: the same blades over 120 whole frames (their shapes in the
//   collision world included) less 120 frames of the same field just before they come
//   ("us_per_frame").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/SawProjectile.h"
#include "Global/Cheats.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/CountingAllocator.h"
#include "Support/MatchHarness.h"
#include "Util/MultiTargetCooldownTimer.h"

namespace {

constexpr double Step = 1.0 / 60.0;
constexpr int Blades = 100;
constexpr int Creatures = 2000;
constexpr int StepsBetweenResets = 60;
constexpr int FramesPerRound = 120;

struct SawAccess : SawProjectile {
    static void PhysicsStep(SawProjectile* saw, double delta) { (saw->*(&SawAccess::PhysicsProcess))(delta); }
    static void FrameStep(SawProjectile* saw, double delta) { (saw->*(&SawAccess::Process))(delta); }
};

Engine::Vector2 OnRing(Engine::Vector2 centre, double angle, double radius) {
    return centre + Engine::Vector2{static_cast<float>(std::cos(angle) * radius), static_cast<float>(std::sin(angle) * radius)};
}

// A quiet match with the crowd in a band 900 to 1400 from the objective; blades come and go.
struct Field {
    std::unique_ptr<MatchHarness> match;
    std::vector<Creature*> crowd;
    std::vector<SawProjectile*> saws;
    std::vector<Engine::Vector2> starts, aims;
    long hits = 0;

    Field() {
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        Log::Enabled = false;
        const Engine::Vector2 centre = GameScene::GetObjectivePosition();
        for (int i = 0; i < Creatures; ++i) {
            const double angle = 6.283185307 * i / Creatures;
            const double r = 900.0 + 500.0 * ((i * 7919) % Creatures) / Creatures;
            Creature* c = match->Spawn("orc", CreatureType::Weak, OnRing(centre, angle, r), 1e12);
            if (!c) continue;
            c->MoveSpeed = 0.0;
            c->RecalculateDirectionSpeed();
            crowd.push_back(c);
        }
        match->Step(); // every creature ready to fight
    }
    ~Field() {
        match.reset();
        Log::Enabled = true;
        Cheats::Immunity = false;
    }
    bool Ready() const {
        return crowd.size() == static_cast<std::size_t>(Creatures) && saws.size() == static_cast<std::size_t>(Blades);
    }
    void AddBlades() {
        const Engine::Vector2 centre = GameScene::GetObjectivePosition();
        const auto layout = Global::Resources().GetAs<Engine::Layout>(SawProjectile::LayoutPath);
        for (int i = 0; layout && i < Blades && !crowd.empty(); ++i) {
            auto* saw = static_cast<SawProjectile*>(match->Scene()->AddChild(layout->InstantiateAs<SawProjectile>().release()));
            Engine::Vector2 from, aim;
            if (i % 2 == 0) {
                // Held: just short of a creature of the crowd, thrown straight at it.
                const Engine::Vector2 at = crowd[static_cast<std::size_t>(i) * crowd.size() / Blades]->GetGlobalPosition();
                aim = at;
                from = at + (centre - at).Normalized() * 40.0f;
            } else {
                // Flying over the open ground inside the crowd's band.
                const double angle = 6.283185307 * i / Blades;
                from = OnRing(centre, angle, 300.0);
                aim = OnRing(centre, angle + 1.0, 300.0);
            }
            saw->Fire(from, nullptr, aim);
            saw->Hit.Connect([this](Creature*) { ++hits; });
            saws.push_back(saw);
            starts.push_back(from);
            aims.push_back(aim);
        }
    }
    void RemoveBlades() {
        for (SawProjectile* saw : saws) saw->Remove();
        saws.clear();
        starts.clear();
        aims.clear();
        match->Step();
    }
};

void BM_HundredSawBladesStep(benchmark::State& state) {
    Field field;
    field.AddBlades();
    if (!field.Ready()) {
        state.SkipWithError("the field could not be laid out");
        return;
    }
    for (SawProjectile* saw : field.saws) saw->SetTimeToLiveSeconds(1e9); // none runs out meanwhile
    int steps = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = CountingAllocator::Count();
        CountingAllocator::Arm();
        for (SawProjectile* saw : field.saws) {
            SawAccess::PhysicsStep(saw, Step);
            SawAccess::FrameStep(saw, Step);
            saw->Cooldowns->Advance(Step);
        }
        CountingAllocator::Disarm();
        allocations += CountingAllocator::Count() - before;
        if (++steps % StepsBetweenResets == 0) {
            state.PauseTiming();
            for (std::size_t i = 1; i < field.saws.size(); i += 2) field.saws[i]->Fire(field.starts[i], nullptr, field.aims[i]);
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_step"] = CountingAllocator::PerIteration(allocations, state);
    // About 50 / 27 when every held blade grinds its creature once per 0.44 s.
    state.counters["hits_per_step"] = benchmark::Counter(static_cast<double>(field.hits) / std::max(steps, 1));
}
BENCHMARK(BM_HundredSawBladesStep)->Unit(benchmark::kMicrosecond);

double RoundSeconds(MatchHarness& match) {
    const auto start = std::chrono::steady_clock::now();
    match.Step(FramesPerRound);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HundredSawBladesFrameShare(benchmark::State& state) {
    Field field;
    field.match->Step(30);
    double blades = 0.0, baseline = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        baseline += RoundSeconds(*field.match);
        field.AddBlades();
        if (!field.Ready()) {
            state.SkipWithError("the field could not be laid out");
            return;
        }
        state.ResumeTiming();
        blades += RoundSeconds(*field.match);
        state.PauseTiming();
        field.RemoveBlades();
        state.ResumeTiming();
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = benchmark::Counter((blades - baseline) / rounds / FramesPerRound * 1e6);
}
BENCHMARK(BM_HundredSawBladesFrameShare)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
