// One physics step of a late-game crowd: 2,000 creatures walking into the objective with
// move-and-collide past 40 carriage areas on the track, 1,500 shots and 500 gems as areas.
// The baseline is the brute-force box test of the same crowd that a world without a broad
// phase would pay for its area overlaps alone.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Engine/Physics/PhysicsWorld2D.h"

using namespace Engine;

namespace {
constexpr int Creatures = 2000, Carriages = 40, Shots = 1500, Gems = 500;
constexpr float Tick = 1.0f / 60.0f;

Transform2D At(Vector2 p, float rotation = 0.0f) { return Transform2D::FromParts(p, rotation, {1, 1}); }

struct Scene {
    PhysicsWorld2D world;
    std::mt19937 rng{1234};
    std::vector<PhysicsObjectId> creatures, carriages, shots, gems;
    std::vector<Vector2> shotVelocity;
    float trainAngle = 0.0f;
    std::size_t collisions = 0, events = 0, steps = 0;

    Vector2 SpawnPoint() {
        std::uniform_real_distribution<float> a(-Pi, Pi), r(700.0f, 2400.0f);
        return Vector2::FromAngle(a(rng)) * r(rng);
    }
    Vector2 TrackPoint(float angle) const { return Vector2::FromAngle(angle) * 600.0f; }

    explicit Scene(bool creaturesCollide) {
        const PhysicsObjectId objective = world.CreateObject(PhysicsObjectKind::StaticBody);
        world.AddShape(objective, Shape2D::Circle(150.0f));
        world.SetCollisionLayer(objective, CollisionLayerBit(2));
        world.SetCollisionMask(objective, 0);
        for (int i = 0; i < Creatures; ++i) {
            const PhysicsObjectId c = world.CreateObject(PhysicsObjectKind::KinematicBody);
            world.AddShape(c, Shape2D::Rectangle({32.0f, 32.0f}));
            world.SetTransform(c, At(SpawnPoint()));
            world.SetCollisionLayer(c, CollisionLayerBit(1));
            world.SetCollisionMask(c, CollisionLayerBit(2) | (creaturesCollide ? CollisionLayerBit(1) : 0));
            creatures.push_back(c);
        }
        auto counter = [this](const AreaOverlapEvent&) { ++events; };
        for (int i = 0; i < Carriages; ++i) {
            const PhysicsObjectId a = world.CreateObject(PhysicsObjectKind::Area);
            world.AddShape(a, Shape2D::Rectangle({56.0f, 36.0f}));
            world.SetCollisionLayer(a, CollisionLayerBit(3));
            world.SetCollisionMask(a, CollisionLayerBit(1));
            world.SetOverlapHandler(a, counter);
            carriages.push_back(a);
        }
        std::uniform_real_distribution<float> dir(-Pi, Pi);
        for (int i = 0; i < Shots; ++i) {
            const PhysicsObjectId s = world.CreateObject(PhysicsObjectKind::Area);
            world.AddShape(s, Shape2D::Circle(4.0f));
            world.SetCollisionLayer(s, CollisionLayerBit(5));
            world.SetCollisionMask(s, CollisionLayerBit(1));
            world.SetOverlapHandler(s, counter);
            world.SetTransform(s, At(TrackPoint(dir(rng))));
            shots.push_back(s);
            shotVelocity.push_back(Vector2::FromAngle(dir(rng)) * 900.0f);
        }
        for (int i = 0; i < Gems; ++i) {
            const PhysicsObjectId g = world.CreateObject(PhysicsObjectKind::Area);
            world.AddShape(g, Shape2D::Rectangle({16.0f, 16.0f}));
            world.SetCollisionLayer(g, CollisionLayerBit(6));
            world.SetCollisionMask(g, 0);
            world.SetTransform(g, At(SpawnPoint()));
            gems.push_back(g);
        }
        for (int i = 0; i < 120; ++i) Step(); // reach a steady state: creatures at the objective, shots spread
        collisions = events = steps = 0;
    }

    void Step() {
        world.BeginStep();
        KinematicCollision2D hit;
        for (PhysicsObjectId c : creatures) {
            const Vector2 p = world.GetTransform(c).origin;
            if (world.MoveAndCollide(c, (-p).Normalized() * (90.0f * Tick), &hit)) {
                ++collisions;
                // Every so often the creature at the wall dies and a new one walks in.
                if (rng() % 64 == 0) world.SetTransform(c, At(SpawnPoint()));
            }
        }
        trainAngle += 0.2f * Tick;
        for (int i = 0; i < Carriages; ++i) {
            const float a = trainAngle - 0.1f * float(i);
            world.SetTransform(carriages[i], At(TrackPoint(a), a + Pi / 2));
        }
        for (int i = 0; i < Shots; ++i) {
            Vector2 p = world.GetTransform(shots[i]).origin + shotVelocity[i] * Tick;
            if (p.LengthSquared() > 2500.0f * 2500.0f) p = TrackPoint(float(i));
            world.SetTransform(shots[i], At(p));
        }
        world.EndStep();
        ++steps;
    }
};

void RunStep(benchmark::State& state, bool creaturesCollide) {
    Scene scene(creaturesCollide);
    for (auto _ : state) scene.Step();
    state.counters["pairs"] = double(scene.world.GetOverlapPairCount());
    state.counters["contacts/step"] = double(scene.collisions) / double(std::max<std::size_t>(1, scene.steps));
    state.counters["events/step"] = double(scene.events) / double(std::max<std::size_t>(1, scene.steps));
}
} // namespace

static void BM_PhysicsStep_CreaturesPassThroughEachOther(benchmark::State& state) { RunStep(state, false); }
BENCHMARK(BM_PhysicsStep_CreaturesPassThroughEachOther)->Unit(benchmark::kMicrosecond);

static void BM_PhysicsStep_CreaturesCollideWithEachOther(benchmark::State& state) { RunStep(state, true); }
BENCHMARK(BM_PhysicsStep_CreaturesCollideWithEachOther)->Unit(benchmark::kMicrosecond);

// Baseline: the box test of every area against every creature, with no broad phase.
static void BM_PhysicsStep_BaselineBruteForceBoxes(benchmark::State& state) {
    Scene scene(false);
    std::vector<Rect2> areas, bodies;
    for (PhysicsObjectId id : scene.carriages) areas.push_back(Rect2(scene.world.GetTransform(id).origin, {56, 56}));
    for (PhysicsObjectId id : scene.shots) areas.push_back(Rect2(scene.world.GetTransform(id).origin, {8, 8}));
    for (PhysicsObjectId id : scene.creatures) bodies.push_back(Rect2(scene.world.GetTransform(id).origin, {32, 32}));
    for (auto _ : state) {
        std::size_t n = 0;
        for (const Rect2& a : areas)
            for (const Rect2& b : bodies) n += a.Intersects(b);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PhysicsStep_BaselineBruteForceBoxes)->Unit(benchmark::kMicrosecond);
