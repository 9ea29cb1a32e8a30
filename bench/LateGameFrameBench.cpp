// A late-game frame through the match harness: 2,000 creatures on the field (a quarter striking
// the immune objective, the rest walking in from the spawn line), a full train of 39 test guns
// behind the engine, and 50 kills a second, each replaced by a new creature from the spawn line
// as the director would. The field is big enough that the match's own rule puts it in Heavy
// mode, where every kill pays its gold at once. One frame is one step of the tree at 1x: its
// physics tick and its process step. The creatures are too tough for the guns, so the kills
// come at exactly the rate asked for.
//
// BM_LateGameFrame times the whole frame (the baseline of a late-game frame).
// BM_LateGameMatchWork times, in the same frames, only the match's own part: the kills and the
// new creatures' registration (registry and grid), ten hits' combat text, and the match's
// process and physics steps; the rest of the frame runs untimed. The creatures' own grid
// updates while walking are in the creatures' step, so they are not in this figure.
// Both report the median and 95th percentile of the frame, in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Core/SceneTree.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Cheats.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"

namespace {

constexpr int FieldSize = 2000;
constexpr int Strikers = FieldSize / 4;
constexpr double KillsPerSecond = 50.0;
constexpr double ToughHealth = 1.0e15;

struct MatchSteps : GameScene {
    static void Frame(GameScene* scene, double delta) { (scene->*(&MatchSteps::Process))(delta); }
    static void Physics(GameScene* scene, double delta) { (scene->*(&MatchSteps::PhysicsProcess))(delta); }
};

struct LateGameField {
    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    double owed_kills = 0.0;
    std::int64_t kills = 0;

    // Just outside the objective's body: the strikers touch it within their first steps.
    static constexpr float StrikerDistance = 56.0f;

    LateGameField() {
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        match->SetSpeed(1.0);
        Log::Enabled = false;
        scene = match->Scene();
        if (!scene) return;
        // Two guns of each star level, so none merge: 39 carriages behind the engine.
        for (int i = 0; i < Train::c_MaxCarriageCount - 1; ++i) match->AddTestGun(1 + i / 2);
        const Engine::Vector2 objective = GameScene::GetObjectivePosition();
        for (int i = 0; i < Strikers; ++i) {
            const double angle = 6.283185307179586 * i / Strikers;
            const Engine::Vector2 at = objective + Engine::Vector2{float(std::cos(angle)), float(std::sin(angle))} *
                                                       StrikerDistance;
            match->Spawn("orc", CreatureType::Weak, at, ToughHealth);
        }
        while (static_cast<int>(scene->creatures.Size()) < FieldSize)
            if (!match->Spawn("orc", CreatureType::Weak, {}, ToughHealth)) break;
        // Two seconds to settle: the strikers strike, the mode goes to Heavy, the guns aim.
        for (int i = 0; i < 120; ++i) Frame(nullptr);
    }
    ~LateGameField() {
        Log::Enabled = true;
        Cheats::Immunity = false;
    }
    int Carriages() const {
        const Train* train = scene ? scene->GetTrain() : nullptr;
        return train ? train->CarriageCount() : 0;
    }
    // This frame's kills (the oldest creatures first), each replaced from the spawn line.
    void KillAndReplace() {
        owed_kills += KillsPerSecond * MatchHarness::FrameSeconds;
        while (owed_kills >= 1.0) {
            owed_kills -= 1.0;
            Creature* oldest = nullptr;
            for (Creature* c : scene->creatures)
                if (c && c->IsAlive()) {
                    oldest = c;
                    break;
                }
            if (!oldest) break;
            oldest->Kill();
            ++kills;
            match->Spawn("orc", CreatureType::Weak, {}, ToughHealth);
        }
    }
    void Hits() {
        Creature* target = scene->creatures.begin() != scene->creatures.end() ? *scene->creatures.begin() : nullptr;
        if (!target) return;
        const CreatureRef victim(target);
        for (int i = 0; i < 10; ++i) GameScene::ShowDamageNumbers(victim, GameScene::DamageSource::Player, 5.0);
    }
    // One frame; `match_only` (when given) receives the time of the match's own part, and then
    // the rest of the frame runs with the match's steps switched off.
    // (Kept out of line so an instruction count can be taken of it alone.)
    [[gnu::noinline]] void Frame(double* match_only) {
        using Clock = std::chrono::steady_clock;
        if (!match_only) {
            KillAndReplace();
            Hits();
            match->Step();
            return;
        }
        const auto start = Clock::now();
        KillAndReplace();
        Hits();
        MatchSteps::Physics(scene, MatchHarness::FrameSeconds);
        MatchSteps::Frame(scene, MatchHarness::FrameSeconds);
        *match_only = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        scene->SetProcess(false);
        scene->SetPhysicsProcess(false);
        match->Step();
        scene->SetProcess(true);
        scene->SetPhysicsProcess(true);
    }
};

void Report(benchmark::State& state, std::vector<double>& samples, const LateGameField& f) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[std::min(samples.size() - 1, static_cast<std::size_t>(q * double(samples.size())))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p95_us"] = at(0.95);
    state.counters["creatures"] = static_cast<double>(f.scene->creatures.Size());
    state.counters["carriages"] = f.Carriages();
    state.counters["heavy"] = f.scene->performance_mode == GameScene::PerformanceMode::Heavy ? 1.0 : 0.0;
}

// Frames of the late-game field, timed whole or only in the match's own part.
void RunFrames(benchmark::State& state, bool match_only) {
    // One field per benchmark: no match may outlive its benchmark.
    LateGameField f;
    if (!f.scene || static_cast<int>(f.scene->creatures.Size()) < FieldSize) {
        state.SkipWithError("the field could not be populated");
        return;
    }
    std::vector<double> samples;
    samples.reserve(4096);
    for (auto _ : state) {
        double us = 0.0;
        if (match_only) {
            f.Frame(&us);
        } else {
            const auto start = std::chrono::steady_clock::now();
            f.Frame(nullptr);
            us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        }
        samples.push_back(us);
        state.SetIterationTime(us * 1e-6);
    }
    Report(state, samples, f);
}

void BM_LateGameFrame(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_LateGameFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1200);

void BM_LateGameMatchWork(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_LateGameMatchWork)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1200);

} // namespace
