// The saw carriage's blades in a running match (the match harness on a quiet field) among 2,000
// creatures, measuring the blades' own work in one physics step: their motion against the
// collision world, the grinding of the creatures that hold them (hit, sound, cooldown), their
// life countdown and their cooldown timers.
// - BM_HundredSawBladesStep: 100 blades, half of them held by a creature each (a hit every
//   0.44 s), half flying over open ground (put back every 60 steps, outside the timing). Goal,
//   together with the 120 orbiting discs and 40 beams of the beam and disc carriages: under
//   0.3 ms per physics step.
#include <benchmark/benchmark.h>

#include <algorithm>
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

struct SawAccess : SawProjectile {
    static void PhysicsStep(SawProjectile* saw, double delta) { (saw->*(&SawAccess::PhysicsProcess))(delta); }
    static void FrameStep(SawProjectile* saw, double delta) { (saw->*(&SawAccess::Process))(delta); }
};

Engine::Vector2 OnRing(Engine::Vector2 centre, double angle, double radius) {
    return centre + Engine::Vector2{static_cast<float>(std::cos(angle) * radius), static_cast<float>(std::sin(angle) * radius)};
}

void BM_HundredSawBladesStep(benchmark::State& state) {
    Cheats::Immunity = true;
    auto match = std::make_unique<MatchHarness>();
    match->StartQuietField();
    match->SetFps(60.0);
    Log::Enabled = false;
    GameScene* scene = match->Scene();
    const Engine::Vector2 centre = GameScene::GetObjectivePosition();

    // The crowd: a band 900 to 1400 from the objective.
    std::vector<Creature*> crowd;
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

    const auto layout = Global::Resources().GetAs<Engine::Layout>(SawProjectile::LayoutPath);
    std::vector<SawProjectile*> saws;
    std::vector<Engine::Vector2> starts, aims;
    long hits = 0;
    for (int i = 0; layout && i < Blades && !crowd.empty(); ++i) {
        auto* saw = static_cast<SawProjectile*>(scene->AddChild(layout->InstantiateAs<SawProjectile>().release()));
        Engine::Vector2 from, aim;
        if (i % 2 == 0) {
            // Held: just short of a creature of the crowd, thrown straight at it.
            const Creature* held = crowd[static_cast<std::size_t>(i) * crowd.size() / Blades];
            const Engine::Vector2 at = held->GetGlobalPosition();
            aim = at;
            from = at + (centre - at).Normalized() * 40.0f;
        } else {
            // Flying over the open ground inside the crowd's band.
            const double angle = 6.283185307 * i / Blades;
            from = OnRing(centre, angle, 300.0);
            aim = OnRing(centre, angle + 1.0, 300.0);
        }
        saw->Fire(from, nullptr, aim);
        saw->Hit.Connect([&hits](Creature*) { ++hits; });
        saw->SetTimeToLiveSeconds(1e9); // none runs out during the measurement
        saws.push_back(saw);
        starts.push_back(from);
        aims.push_back(aim);
    }
    if (crowd.size() < static_cast<std::size_t>(Creatures) || saws.size() < static_cast<std::size_t>(Blades)) {
        state.SkipWithError("the field could not be laid out");
        return;
    }
    int steps = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = CountingAllocator::Count();
        CountingAllocator::Arm();
        for (SawProjectile* saw : saws) {
            SawAccess::PhysicsStep(saw, Step);
            SawAccess::FrameStep(saw, Step);
            saw->Cooldowns->Advance(Step);
        }
        CountingAllocator::Disarm();
        allocations += CountingAllocator::Count() - before;
        if (++steps % StepsBetweenResets == 0) {
            state.PauseTiming();
            for (std::size_t i = 1; i < saws.size(); i += 2) saws[i]->Fire(starts[i], nullptr, aims[i]);
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_step"] = CountingAllocator::PerIteration(allocations, state);
    // About 50 / 27 when every held blade grinds its creature once per 0.44 s.
    state.counters["hits_per_step"] = benchmark::Counter(static_cast<double>(hits) / std::max(steps, 1));
    match.reset();
    Log::Enabled = true;
    Cheats::Immunity = false;
}
BENCHMARK(BM_HundredSawBladesStep)->Unit(benchmark::kMicrosecond);

} // namespace
