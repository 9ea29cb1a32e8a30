// The shooting carriages in a late-game crowd: 39 star-10 carriages of the shooting kinds (about
// four of each kind, in turn) around the objective, firing over 2,000 creatures that never die,
// for 600 frames of the match at 60 frames a second, with the cannon-napalm and shrapnel relics
// held, beside the same crowd without the carriages (the baseline of the same run). The
// difference is the kinds' share: their loops, firing, the shots' flight and hits, the napalm
// ticks, the missile salvos, the slime pits; goal 0.3 ms a frame. The field is warmed for two seconds first. Each run reports the
// median and the worst single frame as counters (microseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Log.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"

namespace {

constexpr int Crowd = 2000;
constexpr int Carriages = 39;
constexpr int Frames = 600;

// The kinds placed in turn.
const std::vector<std::string> ShootingKinds = {"bazooka", "boomerang",     "cannon",       "freezing", "grenade",
                                                "life",    "bounty_hunter", "mecha_hunter", "missile",  "slime"};
// Relics held over the field.
const std::vector<std::string> HeldRelics = {"cannon_napalm", "shrapnel"};

struct ShootingArena {
    std::unique_ptr<MatchHarness> match;
    std::vector<DefensiveCarriage*> units;

    explicit ShootingArena(bool with_carriages) {
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        Log::Enabled = false;
        if (GameScene* scene = match->Scene(); scene && scene->relic_manager)
            for (const std::string& key : HeldRelics) scene->relic_manager->AddRelic(key);
        const Engine::Vector2 origin = GameScene::GetObjectivePosition();
        std::mt19937 random(42);
        std::uniform_real_distribution<float> coord(-700.0f, 700.0f);
        for (int i = 0; i < Crowd; ++i)
            match->PlaceCreature(origin + Engine::Vector2{coord(random), coord(random)},
                                 i % 7 == 0 ? CreatureType::Strong : CreatureType::Weak, 1e15);
        if (with_carriages)
            for (int i = 0; i < Carriages; ++i) {
                const double angle = 2.0 * 3.14159265358979 * i / Carriages;
                const Engine::Vector2 at = origin + Engine::Vector2{float(600.0 * std::cos(angle)), float(350.0 * std::sin(angle))};
                const std::string& key = ShootingKinds[static_cast<std::size_t>(i) % ShootingKinds.size()];
                TrainCarriage* carriage = match->PlaceCarriage(key, 10, at);
                if (DefensiveCarriage* unit = carriage ? carriage->DefCarriage() : nullptr) units.push_back(unit);
            }
        match->Step(120);
    }
    ~ShootingArena() { Log::Enabled = true; }
};

double Worst(const std::vector<double>& runs) { return runs.empty() ? 0.0 : *std::max_element(runs.begin(), runs.end()); }

void RunFrames(benchmark::State& state, bool with_carriages) {
    ShootingArena arena(with_carriages);
    if (with_carriages && arena.units.size() != static_cast<std::size_t>(Carriages)) {
        state.SkipWithError("the carriages could not be placed");
        return;
    }
    std::vector<double> frames;
    frames.reserve(Frames);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        arena.match->Step();
        frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (frames.empty()) return;
    std::sort(frames.begin(), frames.end());
    state.counters["median_frame_us"] = frames[frames.size() / 2];
    state.counters["worst_frame_us"] = frames.back();
}

void BM_ShootingCarriagesOverTheCrowd(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_ShootingCarriagesOverTheCrowd)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(Frames)
    ->Repetitions(3)
    ->ComputeStatistics("worst", Worst);

void BM_ShootingCarriagesBaselineCrowdOnly(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_ShootingCarriagesBaselineCrowdOnly)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(Frames)
    ->Repetitions(3)
    ->ComputeStatistics("worst", Worst);

} // namespace
