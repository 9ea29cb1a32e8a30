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
// BM_LateGameFrameRealObjects times the same whole frame on the real objects: the train carries
// 39 star-10 carriages of the real kinds (every kind of the catalogue, then six weapon kinds a
// second time, so none merge), about 1,500 gun shots fly across the crowd (leased from the
// bullet and pellet pools and fired again once gone; the carriages' own shots come on top) and
// the gem pool's 500 gems home on the engine from far off, topped up as they arrive. The
// top-ups run outside the timed frame.
// All report the median and 95th percentile of the frame, in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/SceneTree.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Items/Gem.h"
#include "GameObjects/Projectiles/Types/MachineGunProjectile.h"
#include "GameObjects/Projectiles/Types/ShotgunProjectile.h"
#include "GameObjects/Train/TrainDb.h"
#include "Pools/GemPool.h"
#include "Pools/Pools.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Game.h"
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

    // The real-objects variant: the kinds of the train, the shots and gems kept in flight.
    bool real = false;
    static constexpr int Bullets = 900;
    static constexpr int Pellets = 600;
    static constexpr int RefireEvery = 30;
    std::vector<ProjectileBase*> shots;
    // A shot's signals are dropped when it ends, so a lost connection says the shot is no longer
    // ours (its pool may have lent it to a carriage since).
    std::vector<Engine::Connection> leases;
    int frames = 0;

    explicit LateGameField(bool real_objects = false) : real(real_objects) {
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        match->SetSpeed(1.0);
        Log::Enabled = false;
        scene = match->Scene();
        if (!scene) return;
        if (real) {
            AddRealCarriages();
        } else {
            // Two guns of each star level, so none merge: 39 carriages behind the engine.
            for (int i = 0; i < Train::c_MaxCarriageCount - 1; ++i) match->AddTestGun(1 + i / 2);
        }
        const Engine::Vector2 objective = GameScene::GetObjectivePosition();
        for (int i = 0; i < Strikers; ++i) {
            const double angle = 6.283185307179586 * i / Strikers;
            const Engine::Vector2 at = objective + Engine::Vector2{float(std::cos(angle)), float(std::sin(angle))} *
                                                       StrikerDistance;
            match->Spawn("orc", CreatureType::Weak, at, ToughHealth);
        }
        while (static_cast<int>(scene->creatures.Size()) < FieldSize)
            if (!match->Spawn("orc", CreatureType::Weak, {}, ToughHealth)) break;
        if (real) {
            (void)Pools::ProjectilePools(); // their layouts come at the end of the frame
            match->Step();
            shots.resize(Bullets + Pellets, nullptr);
            leases.resize(shots.size());
            KeepObjectsInFlight();
        }
        // Two seconds to settle: the strikers strike, the mode goes to Heavy, the guns aim.
        for (int i = 0; i < 120; ++i) {
            if (real) KeepObjectsInFlight();
            Frame(nullptr);
        }
    }
    // Every kind of the catalogue at star 10, then weapon kinds again from the top until the
    // train is full; two of a kind never merge.
    void AddRealCarriages() {
        Train* train = scene->GetTrain();
        if (!train) return;
        std::vector<std::string> keys;
        for (const TrainDb::CarriageRow& row : TrainDb::Carriages()) keys.push_back(row.Key);
        for (const TrainDb::CarriageRow& row : TrainDb::Carriages())
            if (row.Type == CarriageType::Defensive && !row.MergeOnly.value_or(false)) keys.push_back(row.Key);
        for (const std::string& key : keys) {
            if (train->CarriageCount() >= Train::c_MaxCarriageCount - 1) break;
            if (auto carriage = TrainDb::CreateCarriage(key, 10)) train->Add(std::move(carriage));
        }
    }
    // Untimed, before a frame: the shots flown off fired again across the crowd (all of them every
    // half second), the gems collected replaced far off the engine.
    void KeepObjectsInFlight() {
        const bool refire_all = ++frames % RefireEvery == 0;
        const Engine::Rect2 screen = Game::ScreenRect();
        for (std::size_t i = 0; i < shots.size(); ++i) {
            const bool bullet = i < Bullets;
            ProjectileBase*& shot = shots[i];
            const bool gone = !shot || !leases[i].IsConnected();
            if (!gone && !refire_all) continue;
            if (gone) {
                NodePool* pool = Pools::ProjectilePool(bullet ? Pools::MachineGunProjectile : Pools::ShotgunProjectile);
                shot = pool ? dynamic_cast<ProjectileBase*>(pool->Acquire()) : nullptr;
                if (!shot) continue;
                scene->AddChild(shot);
                leases[i] = shot->Expired.Connect([] {});
            }
            // Lines across the screen through the crowd, alternating direction; a bullet leaves
            // play at the screen's edge, so each starts just inside it.
            const float t = float(i % 750) / 750.0f;
            const bool right = (i / 750) % 2 == 0;
            const float left_x = screen.position.x + 20.0f, right_x = screen.position.x + screen.size.x - 20.0f;
            const float top = screen.position.y + 20.0f, height = screen.size.y - 40.0f;
            const Engine::Vector2 start{right ? left_x : right_x, top + t * height};
            const Engine::Vector2 aim{right ? right_x : left_x, top + (1.0f - t) * height};
            if (bullet)
                static_cast<MachineGunProjectile*>(shot)->Fire(start, nullptr, aim, 1 << 30);
            else
                static_cast<ShotgunProjectile*>(shot)->Fire(start, nullptr, aim, 1 << 30);
            shot->SetTimeToLiveSeconds(0.0);
        }
        const Train* train = scene->GetTrain();
        if (!train || !train->Head() || !scene->gem_pool) return;
        const Engine::Vector2 head = train->Head()->GetGlobalPosition();
        int placed = 0;
        while (Gem* gem = scene->gem_pool->Acquire()) {
            const float dx = 2500.0f + float(placed % 25) * 40.0f, dy = 2500.0f + float(placed / 25) * 40.0f;
            gem->SetPosition(head + Engine::Vector2{dx, dy});
            scene->AddChild(gem);
            gem->Value = LargeNumber::from_int(40);
            gem->SetRadius(1.0e7); // picked up at once: homing on the engine
            ++placed;
        }
    }
    int ShotsInFlight() const {
        int n = 0;
        for (Engine::Node* child : scene->GetChildren())
            if (auto* shot = dynamic_cast<ProjectileBase*>(child); shot && !shot->IsRemoved()) ++n;
        return n;
    }
    int GemsInFlight() const {
        int n = 0;
        for (Engine::Node* child : scene->GetChildren())
            if (auto* gem = dynamic_cast<Gem*>(child); gem && !gem->IsCollected()) ++n;
        return n;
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
    if (f.real) {
        state.counters["shots"] = f.ShotsInFlight();
        state.counters["gems"] = f.GemsInFlight();
        // The tree's calls a frame at the end: nodes switched on that run, and those resting.
        int called = 0, resting = 0;
        std::vector<const Engine::Node*> stack{f.scene->GetTree()->GetRoot()};
        while (!stack.empty()) {
            const Engine::Node* n = stack.back();
            stack.pop_back();
            for (const Engine::Node* c : n->GetChildren()) stack.push_back(c);
            if (!n->IsProcessing() || !n->CanProcess()) continue;
            ++(n->IsProcessIdle() ? resting : called);
        }
        state.counters["process_calls"] = called;
        state.counters["resting"] = resting;
    }
}

// Frames of the late-game field, timed whole or only in the match's own part.
void RunFrames(benchmark::State& state, bool match_only, bool real_objects = false) {
    // One field per benchmark: no match may outlive its benchmark.
    LateGameField f(real_objects);
    if (!f.scene || static_cast<int>(f.scene->creatures.Size()) < FieldSize) {
        state.SkipWithError("the field could not be populated");
        return;
    }
    if (real_objects && f.Carriages() != Train::c_MaxCarriageCount - 1) {
        state.SkipWithError("the train could not be filled with real carriages");
        return;
    }
    std::vector<double> samples;
    samples.reserve(4096);
    for (auto _ : state) {
        double us = 0.0;
        if (real_objects) {
            state.PauseTiming();
            f.KeepObjectsInFlight();
            state.ResumeTiming();
        }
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

void BM_LateGameFrameRealObjects(benchmark::State& state) { RunFrames(state, false, true); }
BENCHMARK(BM_LateGameFrameRealObjects)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1200);

} // namespace
