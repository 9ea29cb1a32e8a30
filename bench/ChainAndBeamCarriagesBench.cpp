// One main tick of a star-10 beam carriage holding 1,000 creatures in its beam: the copy of its
// list, a damage roll, the hit and a damage number for each (goal 0.5 ms a tick). Between ticks
// (untimed) one frame runs, so the damage-number budget and the beam's list are as in a match.
//
// One static-discharge pulse of a chain-lightning carriage with 300 creatures in its range: the
// radius query, the cooldown bookkeeping and 300 one-creature strikes with their objects, stuns
// and damage (goal 1 ms a pulse). Between pulses (untimed) the creatures' cooldowns are run out
// and the strikes taken away, so every timed pulse strikes all 300. Each run reports the median
// and the worst single pulse as counters (microseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/ChainlitProjectile.h"
#include "GameObjects/Projectiles/Types/BeamProjectile.h"
#include "GameObjects/Train/Carriages/Beam.h"
#include "GameObjects/Train/Carriages/Chainlit.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Log.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Util/MultiTargetCooldownTimer.h"

namespace {

constexpr int InRange = 300;
constexpr int Pulses = 60;
constexpr int InBeam = 1000;
constexpr int BeamTicks = 60;

double Worst(const std::vector<double>& runs) { return runs.empty() ? 0.0 : *std::max_element(runs.begin(), runs.end()); }

void BM_StaticDischargePulse(benchmark::State& state) {
    auto match = std::make_unique<MatchHarness>();
    match->StartQuietField();
    match->SetFps(60.0);
    Log::Enabled = false;
    GameScene* scene = match->Scene();
    if (!scene || !scene->relic_manager || !scene->relic_manager->AddRelic("static_discharge")) {
        state.SkipWithError("the relic could not be had");
        Log::Enabled = true;
        return;
    }
    // Away from the objective, where nothing else happens.
    const Engine::Vector2 origin{3000.0f, 3000.0f};
    auto* unit = dynamic_cast<Chainlit*>(match->PlaceWeapon("chainlit", 10, origin));
    if (!unit || !unit->StaticShockMode()) {
        state.SkipWithError("the chain carriage could not be placed in static mode");
        Log::Enabled = true;
        return;
    }
    std::mt19937 random(64);
    std::uniform_real_distribution<float> radius(0.0f, static_cast<float>(unit->AttackRadius) * 0.9f);
    std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
    for (int i = 0; i < InRange; ++i) {
        const float r = radius(random);
        const float a = turn(random);
        match->PlaceCreature(origin + Engine::Vector2{r * std::cos(a), r * std::sin(a)}, CreatureType::Weak, 1e15);
    }
    match->Step(10);
    std::vector<double> pulses;
    pulses.reserve(Pulses);
    int fewest = InRange;
    for (auto _ : state) {
        state.PauseTiming();
        if (MultiTargetCooldownTimer* cooldowns = unit->InstantStrikeCooldowns()) cooldowns->Advance(1e6);
        for (Engine::Node* child : unit->GetChildren())
            if (auto* strike = dynamic_cast<ChainlitProjectile*>(child)) strike->QueueFree();
        unit->_PulseTimer = 0.0;
        match->Step();
        unit->_PulseTimer = 0.0;
        state.ResumeTiming();
        const int before = unit->_DischargesInASecond;
        const auto start = std::chrono::steady_clock::now();
        unit->ProcessStaticDischarge(Chainlit::StaticDischargeCooldownSeconds);
        pulses.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        fewest = std::min(fewest, unit->_DischargesInASecond - before);
    }
    Log::Enabled = true;
    if (fewest < InRange) state.SkipWithError("a pulse struck fewer creatures than were in range");
    if (pulses.empty()) return;
    std::sort(pulses.begin(), pulses.end());
    state.counters["median_pulse_us"] = pulses[pulses.size() / 2];
    state.counters["worst_pulse_us"] = pulses.back();
}
BENCHMARK(BM_StaticDischargePulse)->Unit(benchmark::kMicrosecond)->Iterations(Pulses)->Repetitions(3)->ComputeStatistics("worst", Worst);

void BM_BeamMainTick(benchmark::State& state) {
    auto match = std::make_unique<MatchHarness>();
    match->StartQuietField();
    match->SetFps(60.0);
    Log::Enabled = false;
    const Engine::Vector2 origin{3000.0f, 3000.0f};
    auto* unit = dynamic_cast<Beam*>(match->PlaceWeapon("beam", 10, origin));
    if (!unit) {
        state.SkipWithError("the beam carriage could not be placed");
        Log::Enabled = true;
        return;
    }
    // Its own firing would tick too: here only the timed ticks strike.
    unit->SetProcess(false);
    match->Step();
    // Ahead of the carriage, well inside a star-10 beam (about 8,800 wide and 133,000 long).
    std::mt19937 random(64);
    std::uniform_real_distribution<float> along(200.0f, 2200.0f);
    std::uniform_real_distribution<float> across(-1500.0f, 1500.0f);
    for (int i = 0; i < InBeam; ++i)
        match->PlaceCreature(origin + Engine::Vector2{along(random), across(random)}, CreatureType::Weak, 1e15);
    match->Step(5);
    BeamProjectile* beam = unit->BeamProj();
    if (!beam || beam->CreaturesInHitBox.size() < static_cast<std::size_t>(InBeam)) {
        state.SkipWithError("the beam does not hold every creature");
        Log::Enabled = true;
        return;
    }
    std::vector<double> ticks;
    ticks.reserve(BeamTicks);
    std::size_t fewest = beam->CreaturesInHitBox.size();
    for (auto _ : state) {
        state.PauseTiming();
        match->Step();
        fewest = std::min(fewest, beam->CreaturesInHitBox.size());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        unit->DealTickDamage();
        ticks.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    Log::Enabled = true;
    if (fewest < static_cast<std::size_t>(InBeam)) state.SkipWithError("a tick held fewer creatures than were placed");
    if (ticks.empty()) return;
    std::sort(ticks.begin(), ticks.end());
    state.counters["median_tick_us"] = ticks[ticks.size() / 2];
    state.counters["worst_tick_us"] = ticks.back();
}
BENCHMARK(BM_BeamMainTick)->Unit(benchmark::kMicrosecond)->Iterations(BeamTicks)->Repetitions(3)->ComputeStatistics("worst", Worst);

} // namespace
