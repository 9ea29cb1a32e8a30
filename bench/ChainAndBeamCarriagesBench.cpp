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

} // namespace
