// A late wave of 2,000 orcs walking at the objective, through the match harness on a quiet field
// (their shares of the 3 ms late-game frame):
// - BM_TwoThousandCreaturesWalkStep: one fixed-rate step of every creature (the walk by
//   move-and-collide against the collision world and the grid update). Goal: under 0.8 ms.
// - BM_TwoThousandCreatureSpritesFrame: one frame of their sprites (the animation advance and
//   the frame events the creatures listen to). Goal: under 0.2 ms.
// - BM_TwoThousandCreaturesWholeFrame: for reference, a whole frame of the game with them
//   (every node's processing, the physics tick, the match's own step).
// "allocs_per_step" counts heap allocations inside the timed part; goal 0.
// The orcs stand in a ring 900 to 1,400 units out and walk slowly, so no one reaches the
// objective during a measurement; every 600 steps (untimed) they are put back.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/Cheats.h"
#include "Global/Log.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/CountingAllocator.h"
#include "Support/MatchHarness.h"

namespace {

constexpr int Count = 2000;
constexpr double Step = 1.0 / 60.0;

struct WalkAccess : Creature {
    static void PhysicsStep(Creature* c, double delta) { (c->*(&WalkAccess::PhysicsProcess))(delta); }
};

struct Wave {
    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    std::vector<Creature*> orcs;
    std::vector<Engine::Vector2> starts;
    int steps = 0;

    Wave() {
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        Log::Enabled = false;
        scene = match->Scene();
        const Engine::Vector2 centre = GameScene::GetObjectivePosition();
        for (int i = 0; i < Count; ++i) {
            const double angle = 6.283185307 * i / Count;
            const double r = 900.0 + 500.0 * ((i * 7919) % Count) / Count;
            const Engine::Vector2 at = centre + Engine::Vector2{float(std::cos(angle) * r), float(std::sin(angle) * r)};
            Creature* c = match->Spawn("orc", CreatureType::Weak, at, 10.0);
            if (!c) continue;
            c->MoveSpeed = 5.0;
            c->RecalculateDirectionSpeed();
            orcs.push_back(c);
            starts.push_back(at);
        }
        match->Step(2);
    }
    ~Wave() {
        Log::Enabled = true;
        Cheats::Immunity = false;
    }
    void PutBack() {
        for (std::size_t i = 0; i < orcs.size(); ++i) {
            orcs[i]->SetGlobalPosition(starts[i]);
            orcs[i]->SetState(CreatureState::Moving);
        }
    }
};

Wave& TheWave() {
    static Wave wave;
    return wave;
}

void BM_TwoThousandCreaturesWalkStep(benchmark::State& state) {
    Wave& w = TheWave();
    if (w.orcs.size() < Count) {
        state.SkipWithError("the wave could not be spawned");
        return;
    }
    std::uint64_t allocations = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        if (++w.steps % 600 == 0) {
            state.PauseTiming();
            w.PutBack();
            state.ResumeTiming();
        }
        const std::uint64_t before = CountingAllocator::Count();
        CountingAllocator::Arm();
        for (Creature* c : w.orcs) WalkAccess::PhysicsStep(c, Step);
        CountingAllocator::Disarm();
        allocations += CountingAllocator::Count() - before;
        ++steps;
    }
    state.counters["allocs_per_step"] = benchmark::Counter(steps > 0 ? double(allocations) / double(steps) : 0.0);
}
BENCHMARK(BM_TwoThousandCreaturesWalkStep)->Unit(benchmark::kMicrosecond);

void BM_TwoThousandCreatureSpritesFrame(benchmark::State& state) {
    Wave& w = TheWave();
    std::vector<Engine::AnimatedSprite2D*> sprites;
    for (Creature* c : w.orcs)
        if (c->AnimatedSprite) sprites.push_back(c->AnimatedSprite);
    if (sprites.size() < Count) {
        state.SkipWithError("not every creature has a sprite");
        return;
    }
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = CountingAllocator::Count();
        CountingAllocator::Arm();
        for (Engine::AnimatedSprite2D* s : sprites) s->Advance(Step);
        CountingAllocator::Disarm();
        allocations += CountingAllocator::Count() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(frames > 0 ? double(allocations) / double(frames) : 0.0);
}
BENCHMARK(BM_TwoThousandCreatureSpritesFrame)->Unit(benchmark::kMicrosecond);

void BM_TwoThousandCreaturesWholeFrame(benchmark::State& state) {
    Wave& w = TheWave();
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (++w.steps % 600 == 0) {
            state.PauseTiming();
            w.PutBack();
            state.ResumeTiming();
        }
        const std::uint64_t before = CountingAllocator::Count();
        CountingAllocator::Arm();
        w.match->Step();
        CountingAllocator::Disarm();
        allocations += CountingAllocator::Count() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(frames > 0 ? double(allocations) / double(frames) : 0.0);
}
BENCHMARK(BM_TwoThousandCreaturesWholeFrame)->Unit(benchmark::kMicrosecond);

} // namespace
