// The weapon units' own share of a late-game frame, on a quiet field of the match harness with
// 2,000 creatures around the objective (about one in seven strong, one boss), none of which die:
// - 39 plain weapon units (13 each of Strongest, Smart and LargestClump) that each acquire a
//   target and strike it once, every frame (goal: 0.3 ms a frame), beside the same units only
//   acquiring (the baseline of the same run);
// - one splash hit with 200 creatures within its radius (goal: 50 us).
// Each runs three times; the median and the worst of the three are reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"

namespace {

constexpr int Crowd = 2000;
constexpr int Units = 39;

struct Arena {
    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    std::vector<DefensiveCarriage*> units;
    Engine::Vector2 origin;

    Arena() {
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        Log::Enabled = false;
        scene = match->Scene();
        origin = GameScene::GetObjectivePosition();
        std::mt19937 random(42);
        std::uniform_real_distribution<float> coord(-900.0f, 900.0f);
        std::uniform_int_distribution<int> kind(0, 99);
        bool boss = false;
        for (int i = 0; i < Crowd; ++i) {
            CreatureType type = kind(random) < 86 ? CreatureType::Weak : CreatureType::Strong;
            if (!boss && i == Crowd / 2) {
                type = CreatureType::Boss;
                boss = true;
            }
            match->PlaceCreature(origin + Engine::Vector2{coord(random), coord(random)}, type, 1e15);
        }
        const TargetingType rules[] = {TargetingType::Strongest, TargetingType::Smart, TargetingType::LargestClump};
        for (int i = 0; i < Units; ++i) {
            const double angle = 2.0 * 3.14159265358979 * i / Units;
            const Engine::Vector2 at = origin + Engine::Vector2{float(650.0 * std::cos(angle)), float(380.0 * std::sin(angle))};
            TrainCarriage* carriage = match->PlaceCarriage("sniper", 1, at);
            DefensiveCarriage* unit = carriage ? carriage->DefCarriage() : nullptr;
            if (!unit) continue;
            unit->SetMaxRange(700.0);
            unit->SetAreaOfEffect(0.0);
            unit->SetTargeting(rules[i % 3]);
            if (unit->Targeting() == TargetingType::LargestClump) unit->SetAreaOfEffect(90.0);
            units.push_back(unit);
        }
        match->Step();
    }
    ~Arena() { Log::Enabled = true; }
};

double Worst(const std::vector<double>& runs) { return runs.empty() ? 0.0 : *std::max_element(runs.begin(), runs.end()); }

void BM_ThirtyNineUnitsAcquireAndStrike(benchmark::State& state) {
    Arena a;
    std::int64_t hits = 0;
    for (auto _ : state) {
        for (DefensiveCarriage* unit : a.units) {
            if (Creature* target = unit->AcquireTarget()) {
                unit->InflictDamage(target, unit->CalculateAttackDamage());
                ++hits;
            }
        }
    }
    state.counters["hits_per_frame"] = benchmark::Counter(double(hits) / double(std::max<std::int64_t>(1, state.iterations())));
}
BENCHMARK(BM_ThirtyNineUnitsAcquireAndStrike)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ComputeStatistics("worst", Worst);

void BM_ThirtyNineUnitsAcquireOnly(benchmark::State& state) {
    Arena a;
    for (auto _ : state)
        for (DefensiveCarriage* unit : a.units) benchmark::DoNotOptimize(unit->AcquireTarget());
}
BENCHMARK(BM_ThirtyNineUnitsAcquireOnly)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ComputeStatistics("worst", Worst);

void BM_SplashHitOver200Creatures(benchmark::State& state) {
    Arena a;
    // A packed group of 200 away from the crowd, all within the splash of a hit on its centre.
    const Engine::Vector2 centre = a.origin + Engine::Vector2{3000.0f, 0.0f};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit_disc(-1.0f, 1.0f);
    Creature* struck = a.match->PlaceCreature(centre, CreatureType::Weak, 1e15);
    int placed = 1;
    while (placed < 200) {
        const float x = unit_disc(random), y = unit_disc(random);
        if (x * x + y * y > 1.0f) continue;
        a.match->PlaceCreature(centre + Engine::Vector2{95.0f * x, 95.0f * y}, CreatureType::Weak, 1e15);
        ++placed;
    }
    TrainCarriage* carriage = a.match->PlaceCarriage("cannon", 1, centre + Engine::Vector2{0.0f, 300.0f});
    DefensiveCarriage* cannon = carriage ? carriage->DefCarriage() : nullptr;
    if (!cannon || !struck) {
        state.SkipWithError("no arena");
        return;
    }
    cannon->SetAreaOfEffect(200.0);
    const std::size_t within = a.scene->GetCreaturesInRadius(centre, 100.0).size();
    for (auto _ : state) benchmark::DoNotOptimize(cannon->InflictDamage(struck, 10.0));
    state.counters["creatures_in_radius"] = double(within);
}
BENCHMARK(BM_SplashHitOver200Creatures)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ComputeStatistics("worst", Worst);

} // namespace
