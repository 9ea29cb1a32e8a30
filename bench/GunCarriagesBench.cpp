// The plain guns' firing in a late-game crowd: 39 star-10 machine guns and shotguns around the
// objective firing over 2,000 creatures that never die, 600 frames of the match at 60 frames a
// second, beside the same crowd without the guns (the baseline of the same run). The difference
// of the two medians is the guns' share (spray and fan draws, shot leases, flight and hits);
// goal 0.2 ms a frame. The shot pools are warmed for two seconds first, and the allocations of
// the measured frames are counted (goal: none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/CountingAllocator.h"
#include "Support/MatchHarness.h"

namespace {

constexpr int Crowd = 2000;
constexpr int Guns = 39;
constexpr int Frames = 600;

struct GunArena {
    std::unique_ptr<MatchHarness> match;
    std::vector<DefensiveCarriage*> guns;

    explicit GunArena(bool with_guns) {
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        Log::Enabled = false;
        const Engine::Vector2 origin = GameScene::GetObjectivePosition();
        std::mt19937 random(42);
        std::uniform_real_distribution<float> coord(-700.0f, 700.0f);
        for (int i = 0; i < Crowd; ++i)
            match->PlaceCreature(origin + Engine::Vector2{coord(random), coord(random)},
                                 i % 7 == 0 ? CreatureType::Strong : CreatureType::Weak, 1e15);
        if (with_guns)
            for (int i = 0; i < Guns; ++i) {
                const double angle = 2.0 * 3.14159265358979 * i / Guns;
                const Engine::Vector2 at = origin + Engine::Vector2{float(600.0 * std::cos(angle)), float(350.0 * std::sin(angle))};
                TrainCarriage* carriage = match->PlaceCarriage(i % 2 == 0 ? "machine_gun" : "shotgun", 10, at);
                if (DefensiveCarriage* unit = carriage ? carriage->DefCarriage() : nullptr) guns.push_back(unit);
            }
        match->Step(120); // warms the shot pools
    }
    ~GunArena() { Log::Enabled = true; }
};

double Worst(const std::vector<double>& runs) { return runs.empty() ? 0.0 : *std::max_element(runs.begin(), runs.end()); }

void RunFrames(benchmark::State& state, bool with_guns) {
    GunArena arena(with_guns);
    if (with_guns && arena.guns.size() != static_cast<std::size_t>(Guns)) {
        state.SkipWithError("the guns could not be placed");
        return;
    }
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = CountingAllocator::Count();
        CountingAllocator::Arm();
        arena.match->Step();
        CountingAllocator::Disarm();
        allocations += CountingAllocator::Count() - before;
    }
    state.counters["allocs_per_frame"] = CountingAllocator::PerIteration(allocations, state);
}

void BM_GunsFiringOverTheCrowd(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_GunsFiringOverTheCrowd)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(Frames)
    ->Repetitions(3)
    ->ComputeStatistics("worst", Worst);

void BM_GunsBaselineCrowdOnly(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_GunsBaselineCrowdOnly)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(Frames)
    ->Repetitions(3)
    ->ComputeStatistics("worst", Worst);

} // namespace
