// The beam and disc objects and the lightning line.
// - BM_OrbitingDiscsAndBeamsOwnStep: 120 discs orbiting 12 carriages and 40 beams among 2,000
//   walking orcs, the objects' own work in one physics step (the discs' orbit and spin; a beam
//   has no step of its own: its list follows the collision world's entry and exit reports).
//   Goal, with the 100 saw blades of the saw carriage (measured with the saws): under 0.3 ms.
// - BM_OrbitingDiscsAndBeamsFrameShare: the same field, the whole frame (one physics step with
//   its collision reports, the process step with the discs' spin) less the same frame without
//   the discs and beams on the same field just before they come ("us_per_frame").
// - BM_LightningRedraw1700: one lightning line of 1,700 units cleared and drawn again.
//   Goal: under 20 us.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/BeamProjectile.h"
#include "GameObjects/Projectiles/Types/DiscProjectile.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "Global/Cheats.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Util/Lightning.h"

namespace {

constexpr int Orcs = 2000;
constexpr int Carriages = 12;
constexpr int DiscsPerCarriage = 10;
constexpr int Beams = 40;
constexpr double Step = 1.0 / 60.0;

struct DiscAccess : DiscProjectile {
    static void OwnStep(DiscProjectile* d, double delta) {
        (d->*(&DiscAccess::PhysicsProcess))(delta);
        (d->*(&DiscAccess::Process))(delta);
    }
};

// A quiet match with 2,000 orcs walking in a ring around the objective and, when asked, the
// discs of 12 carriages and 40 beams among them.
struct Field {
    std::unique_ptr<MatchHarness> match;
    std::vector<Engine::Node*> carriages;
    std::vector<DiscProjectile*> discs;
    std::vector<BeamProjectile*> beams;
    int orcs = 0;

    Field() {
        Cheats::Immunity = true;
        Log::Enabled = false;
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        const Engine::Vector2 centre = GameScene::GetObjectivePosition();
        for (int i = 0; i < Orcs; ++i) {
            const double angle = 6.283185307 * i / Orcs;
            const double r = 250.0 + 550.0 * ((i * 7919) % Orcs) / Orcs;
            Creature* c = match->Spawn("orc", CreatureType::Weak,
                                       centre + Engine::Vector2{float(std::cos(angle) * r), float(std::sin(angle) * r)}, 1e12);
            if (!c) continue;
            c->MoveSpeed = 5.0;
            c->RecalculateDirectionSpeed();
            ++orcs;
        }
    }
    ~Field() {
        match.reset();
        Log::Enabled = true;
        Cheats::Immunity = false;
    }

    void AddObjects() {
        GameScene* scene = match->Scene();
        const Engine::Vector2 centre = GameScene::GetObjectivePosition();
        const auto disc_layout = Global::Resources().GetAs<Engine::Layout>(DiscProjectile::LayoutPath);
        const auto beam_layout = Global::Resources().GetAs<Engine::Layout>(BeamProjectile::LayoutPath);
        if (!disc_layout || !beam_layout) return;
        for (int c = 0; c < Carriages; ++c) {
            const double angle = 6.283185307 * c / Carriages;
            auto* carriage = scene->AddChild(std::make_unique<DefensiveCarriage>("BenchCarriage"));
            static_cast<Engine::Node2D*>(carriage)->SetGlobalPosition(
                centre + Engine::Vector2{float(std::cos(angle) * 500.0), float(std::sin(angle) * 500.0)});
            carriages.push_back(carriage);
            for (int d = 0; d < DiscsPerCarriage; ++d) {
                auto* disc = static_cast<DiscProjectile*>(carriage->AddChild(disc_layout->InstantiateAs<DiscProjectile>()));
                disc->StartOrbit(6.283185307 * d / DiscsPerCarriage, 2.5, 250.0, 0.0, 3);
                disc->IsChargeMode = true;
                disc->SetScale(1.4);
                discs.push_back(disc);
            }
        }
        for (int b = 0; b < Beams; ++b) {
            auto* beam = static_cast<BeamProjectile*>(scene->AddChild(beam_layout->InstantiateAs<BeamProjectile>()));
            beam->SetGlobalPosition(centre);
            beam->SetRotation(float(6.283185307 * b / Beams));
            beam->PlayAttackAnimation();
            beams.push_back(beam);
        }
    }
    bool Ready() const {
        return orcs == Orcs && discs.size() == std::size_t(Carriages * DiscsPerCarriage) && beams.size() == std::size_t(Beams);
    }
};

void BM_OrbitingDiscsAndBeamsOwnStep(benchmark::State& state) {
    Field field;
    field.AddObjects();
    field.match->Step(30);
    if (!field.Ready()) {
        state.SkipWithError("the field could not be laid out");
        return;
    }
    for (auto _ : state) {
        for (DiscProjectile* d : field.discs) DiscAccess::OwnStep(d, Step);
    }
}
BENCHMARK(BM_OrbitingDiscsAndBeamsOwnStep)->Unit(benchmark::kMicrosecond);

constexpr int FramesPerRound = 120;

double RoundSeconds(MatchHarness& match) {
    const auto start = std::chrono::steady_clock::now();
    match.Step(FramesPerRound);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OrbitingDiscsAndBeamsFrameShare(benchmark::State& state) {
    // One match per process: the baseline round runs on the same field before the objects come.
    Field field;
    field.match->Step(30);
    double objects = 0.0, baseline = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        baseline += RoundSeconds(*field.match);
        field.AddObjects();
        field.match->Step(30);
        state.ResumeTiming();
        objects += RoundSeconds(*field.match);
        state.PauseTiming();
        if (!field.Ready()) {
            state.SkipWithError("the field could not be laid out");
            return;
        }
        for (Engine::Node* carriage : field.carriages) carriage->QueueFree();
        for (BeamProjectile* beam : field.beams) beam->QueueFree();
        field.carriages.clear();
        field.discs.clear();
        field.beams.clear();
        field.match->Step(30);
        state.ResumeTiming();
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = benchmark::Counter((objects - baseline) / rounds / FramesPerRound * 1e6);
}
BENCHMARK(BM_OrbitingDiscsAndBeamsFrameShare)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LightningRedraw1700(benchmark::State& state) {
    Lightning line;
    const Engine::Vector2 from{100.0f, 200.0f};
    const Engine::Vector2 to{100.0f + 1500.0f, 200.0f + 800.0f}; // 1,700 units
    for (auto _ : state) {
        line.CreateLine(from, to, true);
        benchmark::DoNotOptimize(line.GetPoints().data());
    }
}
BENCHMARK(BM_LightningRedraw1700)->Unit(benchmark::kMicrosecond);

} // namespace
