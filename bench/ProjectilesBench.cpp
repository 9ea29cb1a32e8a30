// The gun shots in a late-game field, through the match harness on a quiet field:
// - BM_ShotsStep: one fixed-rate step of 1,500 live shots (900 machine-gun bullets and 600
//   shotgun pellets, piercing without limit) crossing 2,000 standing orcs. Goal: the shots' own
//   work under 0.2 ms beyond the collision world's share.
// - BM_ShotsCollisionWorldShare: the same bodies making the same motions with bare
//   move-and-collide, no shot logic: the collision world's share, for comparison in the same run.
// - BM_FireHitRemoveCycle: lease a bullet, add it to the match, connect a handler, fire it at an
//   orc it touches at once, step it (the hit removes it). 100,000 cycles; goal 0 allocations.
// Every 30 steps (untimed) the shots are fired anew from their starting points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/MachineGunProjectile.h"
#include "GameObjects/Projectiles/Types/ShotgunProjectile.h"
#include "Global/Cheats.h"
#include "Global/Log.h"
#include "Pools/Pools.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/CountingAllocator.h"
#include "Support/MatchHarness.h"

namespace {

constexpr int Creatures = 2000;
constexpr int Bullets = 900;
constexpr int Pellets = 600;
constexpr double Step = 1.0 / 60.0;
constexpr int RefireEvery = 30;

struct ShotAccess : ProjectileBase {
    static void PhysicsStep(ProjectileBase* shot, double delta) { (shot->*(&ShotAccess::PhysicsProcess))(delta); }
};

struct Receiver : Engine::Object {
    void OnHit(Creature*) { ++hits; }
    std::int64_t hits = 0;
};

struct Field {
    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    std::vector<Creature*> orcs;
    std::vector<ProjectileBase*> shots;
    std::vector<Engine::Vector2> starts;
    std::vector<Engine::Vector2> aims;
    Receiver receiver;
    int steps = 0;

    Field() {
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        Log::Enabled = false;
        scene = match->Scene();
        // Orcs on a grid over the screen, standing still.
        for (int i = 0; i < Creatures; ++i) {
            const Engine::Vector2 at{60.0f + float(i % 50) * 31.0f, 60.0f + float(i / 50) * 19.0f};
            Creature* c = match->Spawn("orc", CreatureType::Weak, at, 1e12);
            if (!c) continue;
            c->MoveSpeed = 0.0;
            c->RecalculateDirectionSpeed();
            orcs.push_back(c);
        }
        for (int i = 0; i < Bullets + Pellets; ++i) {
            const float y = 50.0f + float(i % 750);
            const bool right = (i / 750) % 2 == 0;
            starts.push_back({right ? 40.0f : 1620.0f, y});
            aims.push_back({right ? 1620.0f : 40.0f, 850.0f - y});
        }
        shots.resize(starts.size(), nullptr);
        (void)Pools::ProjectilePools(); // their layouts come at the end of the frame
        match->Step();
        Refire();
        match->Step(2);
    }
    ~Field() {
        Log::Enabled = true;
        Cheats::Immunity = false;
    }
    // Every shot back at its start, leased anew when its last flight ended.
    void Refire() {
        for (std::size_t i = 0; i < shots.size(); ++i) {
            const bool bullet = i < Bullets;
            ProjectileBase*& shot = shots[i];
            if (!shot || shot->IsRemoved() || !shot->GetParent()) {
                NodePool* pool = Pools::ProjectilePool(bullet ? Pools::MachineGunProjectile : Pools::ShotgunProjectile);
                shot = pool ? dynamic_cast<ProjectileBase*>(pool->Acquire()) : nullptr;
                if (!shot) continue;
                scene->AddChild(shot);
                shot->Hit.Connect(&receiver, &Receiver::OnHit);
            }
            if (bullet)
                static_cast<MachineGunProjectile*>(shot)->Fire(starts[i], nullptr, aims[i], 1 << 30);
            else
                static_cast<ShotgunProjectile*>(shot)->Fire(starts[i], nullptr, aims[i], 1 << 30);
            shot->SetTimeToLiveSeconds(0.0);
        }
    }
    bool Ready() const {
        if (orcs.size() < Creatures) return false;
        for (const ProjectileBase* s : shots)
            if (!s) return false;
        return true;
    }
};

Field& TheField() {
    static Field field;
    return field;
}

template <class Body>
void RunSteps(benchmark::State& state, Body&& body) {
    Field& f = TheField();
    if (!f.Ready()) {
        state.SkipWithError("the field could not be laid out");
        return;
    }
    std::uint64_t allocations = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        if (++f.steps % RefireEvery == 0) {
            state.PauseTiming();
            f.Refire();
            state.ResumeTiming();
        }
        const std::uint64_t before = CountingAllocator::Count();
        CountingAllocator::Arm();
        body(f);
        CountingAllocator::Disarm();
        allocations += CountingAllocator::Count() - before;
        ++steps;
    }
    state.counters["allocs_per_step"] = benchmark::Counter(steps > 0 ? double(allocations) / double(steps) : 0.0);
}

void BM_ShotsStep(benchmark::State& state) {
    RunSteps(state, [](Field& f) {
        for (ProjectileBase* s : f.shots)
            if (!s->IsRemoved()) ShotAccess::PhysicsStep(s, Step);
    });
}
BENCHMARK(BM_ShotsStep)->Unit(benchmark::kMicrosecond);

void BM_ShotsCollisionWorldShare(benchmark::State& state) {
    RunSteps(state, [](Field& f) {
        Engine::KinematicCollision2D collision;
        for (ProjectileBase* s : f.shots)
            if (!s->IsRemoved()) benchmark::DoNotOptimize(s->MoveAndCollide(s->Velocity * float(Step), &collision));
    });
}
BENCHMARK(BM_ShotsCollisionWorldShare)->Unit(benchmark::kMicrosecond);

void BM_FireHitRemoveCycle(benchmark::State& state) {
    Field& f = TheField();
    if (!f.Ready()) {
        state.SkipWithError("the field could not be laid out");
        return;
    }
    NodePool* pool = Pools::ProjectilePool(Pools::MachineGunProjectile);
    Creature* orc = f.orcs.front();
    const Engine::Vector2 at = orc->GetGlobalPosition();
    const Engine::Vector2 start = at - Engine::Vector2{4.0f, 0.0f};
    Receiver receiver;
    std::uint64_t allocations = 0;
    std::int64_t cycles = 0;
    for (auto _ : state) {
        const std::uint64_t before = CountingAllocator::Count();
        CountingAllocator::Arm();
        auto* bullet = static_cast<MachineGunProjectile*>(pool->Acquire());
        f.scene->AddChild(bullet);
        bullet->Hit.Connect(&receiver, &Receiver::OnHit);
        bullet->Fire(start, orc);
        ShotAccess::PhysicsStep(bullet, Step);
        if (!bullet->IsRemoved()) bullet->Remove();
        CountingAllocator::Disarm();
        allocations += CountingAllocator::Count() - before;
        ++cycles;
    }
    state.counters["allocs_per_cycle"] = benchmark::Counter(cycles > 0 ? double(allocations) / double(cycles) : 0.0);
    state.counters["hits"] = benchmark::Counter(double(receiver.hits));
}
BENCHMARK(BM_FireHitRemoveCycle)->Iterations(100000)->Unit(benchmark::kNanosecond);

} // namespace
