// The field objects of the area carriages in a running match (the match harness on a quiet
// field), so every column takes part in the whole frame: its animation, its shape in the
// collision world and its freeing.
// - BM_EarthLineEveryFrame: an earth line of 16 columns placed every frame (600 frames per
//   round), the frame included. Goal: under 0.1 ms per column ("us_per_column", the frame less
//   the same quiet frame of BM_QuietFrameBaseline, divided by 16).
// - BM_QuietFrameBaseline: the same frame with no columns, the baseline of the same run.
// - BM_ThreeHundredArmedMinesStep: 300 armed mines among 2,000 walking orcs, the mines' own
//   work in one physics step (their life countdown; the collision world reports the steps onto
//   them), on its own.
// - BM_MinesAndTurretsStep: the same 300 mines with 20 turrets (10 star-4 gun turrets firing
//   their missiles, 10 star-3 flame turrets) standing among the 2,000 walking orcs, within reach
//   of them. Each round is 600 whole match steps; only the objects' own physics work is timed
//   ("us_per_step": all 320 objects' step, the creatures' walk and the collision world not
//   counted). Goal: under 0.2 ms a step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/EarthbreakerColumn.h"
#include "GameObjects/Projectiles/Types/FlameturretProjectile.h"
#include "GameObjects/Projectiles/Types/TurretProjectile.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Projectiles/Types/Mine.h"
#include "Engine/Resources/Layout.h"
#include "Global/Loader.h"
#include <cmath>
#include <vector>
#include "Global/Cheats.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"

namespace {

constexpr int ColumnsPerLine = 16;
constexpr int Frames = 600;

struct QuietMatch {
    std::unique_ptr<MatchHarness> match;
    QuietMatch() {
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        Log::Enabled = false;
    }
    ~QuietMatch() {
        match.reset();
        Log::Enabled = true;
        Cheats::Immunity = false;
    }
};

double RoundSeconds(MatchHarness& match, bool columns) {
    const Engine::Vector2 from = GameScene::GetObjectivePosition() + Engine::Vector2{200.0f, 0.0f};
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < Frames; ++frame) {
        if (columns)
            for (int i = 0; i < ColumnsPerLine; ++i)
                EarthbreakerColumn::Create(from + Engine::Vector2{32.0f * static_cast<float>(i), 0.0f});
        match.Step();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EarthLineEveryFrame(benchmark::State& state) {
    QuietMatch quiet;
    double lines = 0.0, baseline = 0.0;
    for (auto _ : state) {
        lines += RoundSeconds(*quiet.match, true);
        state.PauseTiming();
        baseline += RoundSeconds(*quiet.match, false); // also lets the last columns end
        state.ResumeTiming();
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["us_per_column"] =
        benchmark::Counter((lines - baseline) / rounds / (Frames * ColumnsPerLine) * 1e6);
}
BENCHMARK(BM_EarthLineEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QuietFrameBaseline(benchmark::State& state) {
    QuietMatch quiet;
    for (auto _ : state) RoundSeconds(*quiet.match, false);
}
BENCHMARK(BM_QuietFrameBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

struct MineAccess : Mine {
    static void PhysicsStep(Mine* m, double delta) { (m->*(&MineAccess::PhysicsProcess))(delta); }
};

// 2,000 orcs walking slowly in a ring 900 to 1,400 px from the objective; how many were made.
int WalkingOrcs(MatchHarness& match) {
    const Engine::Vector2 centre = GameScene::GetObjectivePosition();
    int orcs = 0;
    for (int i = 0; i < 2000; ++i) {
        const double angle = 6.283185307 * i / 2000.0;
        const double r = 900.0 + 500.0 * ((i * 7919) % 2000) / 2000.0;
        Creature* c = match.Spawn("orc", CreatureType::Weak, centre + Engine::Vector2{float(std::cos(angle) * r), float(std::sin(angle) * r)}, 10.0);
        if (!c) continue;
        c->MoveSpeed = 5.0;
        c->RecalculateDirectionSpeed();
        ++orcs;
    }
    return orcs;
}

// 300 mines thrown onto a ring 400 px from the objective.
std::vector<Mine*> RingOfMines(GameScene* scene) {
    const Engine::Vector2 centre = GameScene::GetObjectivePosition();
    const auto layout = Global::Resources().GetAs<Engine::Layout>(Mine::LayoutPath);
    std::vector<Mine*> mines;
    for (int i = 0; layout && i < 300; ++i) {
        auto* mine = static_cast<Mine*>(scene->AddChild(layout->InstantiateAs<Mine>().release()));
        const double angle = 6.283185307 * i / 300.0;
        const Engine::Vector2 at = centre + Engine::Vector2{float(std::cos(angle) * 400.0), float(std::sin(angle) * 400.0)};
        mine->Place(Mine::Placer{at, 1, 0.0, 400.0, 1.0}, at, Mine::Target(at), false);
        mines.push_back(mine);
    }
    return mines;
}

void BM_ThreeHundredArmedMinesStep(benchmark::State& state) {
    QuietMatch quiet;
    MatchHarness& match = *quiet.match;
    GameScene* scene = match.Scene();
    const int orcs = WalkingOrcs(match);
    std::vector<Mine*> mines = RingOfMines(scene);
    match.Step(60); // every mine has landed and armed
    if (orcs < 2000 || mines.size() < 300) {
        state.SkipWithError("the field could not be laid out");
        return;
    }
    for (Mine* m : mines) m->SetTimeToLiveSeconds(1e9); // no mine runs out during the measurement
    for (auto _ : state) {
        for (Mine* m : mines) MineAccess::PhysicsStep(m, 1.0 / 60.0);
    }
}
BENCHMARK(BM_ThreeHundredArmedMinesStep)->Unit(benchmark::kMicrosecond);

struct TurretAccess : TurretProjectile {
    static void PhysicsStep(TurretProjectile* t, double delta) { (t->*(&TurretAccess::PhysicsProcess))(delta); }
};
struct FlameturretAccess : FlameturretProjectile {
    static void PhysicsStep(FlameturretProjectile* t, double delta) { (t->*(&FlameturretAccess::PhysicsProcess))(delta); }
};

template <class T>
T* StandingTurret(GameScene* scene, Engine::Vector2 at, std::int64_t star) {
    const auto layout = Global::Resources().GetAs<Engine::Layout>(T::LayoutPath);
    if (!layout) return nullptr;
    auto* turret = static_cast<T*>(scene->AddChild(layout->template InstantiateAs<T>().release()));
    turret->Deploy(TurretDeployment::Placer{at, star, DefensiveCarriage::GetDefaultMultiplier(star), 1.0}, nullptr);
    return turret;
}

void BM_MinesAndTurretsStep(benchmark::State& state) {
    QuietMatch quiet;
    MatchHarness& match = *quiet.match;
    GameScene* scene = match.Scene();
    const int orcs = WalkingOrcs(match);
    std::vector<Mine*> mines = RingOfMines(scene);
    const Engine::Vector2 centre = GameScene::GetObjectivePosition();
    std::vector<TurretProjectile*> guns;
    std::vector<FlameturretProjectile*> flames;
    for (int i = 0; i < 20; ++i) {
        const double angle = 6.283185307 * (i + 0.5) / 20.0;
        const Engine::Vector2 at = centre + Engine::Vector2{float(std::cos(angle) * 850.0), float(std::sin(angle) * 850.0)};
        if (i % 2 == 0) {
            if (auto* gun = StandingTurret<TurretProjectile>(scene, at, 4)) guns.push_back(gun);
        } else if (auto* flame = StandingTurret<FlameturretProjectile>(scene, at, 3)) {
            flames.push_back(flame);
        }
    }
    match.Step(70); // every mine and turret has landed and armed
    if (orcs < 2000 || mines.size() < 300 || guns.size() + flames.size() < 20) {
        state.SkipWithError("the field could not be laid out");
        return;
    }
    for (Mine* m : mines) m->SetTimeToLiveSeconds(1e9);
    for (TurretProjectile* t : guns) t->RemainingTimeToLiveSeconds = 1e9;
    for (FlameturretProjectile* t : flames) t->RemainingTimeToLiveSeconds = 1e9;
    // Shots, flame ticks and missile hits, to show the turrets are at work.
    std::int64_t reports = 0;
    for (TurretProjectile* t : guns) {
        t->Hit.Connect([&reports](Creature*) { ++reports; });
        t->MissileHit.Connect([&reports](Creature*) { ++reports; });
    }
    for (FlameturretProjectile* t : flames) t->Hit.Connect([&reports](Creature*) { ++reports; });
    constexpr double Tick = 1.0 / 60.0;
    double total = 0.0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        double round = 0.0;
        for (int frame = 0; frame < Frames; ++frame) {
            match.Step(); // the creatures walk, the areas hear who came and went, missiles fly
            const auto start = std::chrono::steady_clock::now();
            for (Mine* m : mines) MineAccess::PhysicsStep(m, Tick);
            for (TurretProjectile* t : guns) TurretAccess::PhysicsStep(t, Tick);
            for (FlameturretProjectile* t : flames) FlameturretAccess::PhysicsStep(t, Tick);
            round += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.SetIterationTime(round);
        total += round;
        steps += Frames;
    }
    state.counters["us_per_step"] = benchmark::Counter(total / static_cast<double>(steps) * 1e6);
    state.counters["reports_per_step"] = benchmark::Counter(static_cast<double>(reports) / static_cast<double>(steps));
}
BENCHMARK(BM_MinesAndTurretsStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
