// One physics step of a late-game crowd: 2,000 creatures walking into the objective with
// move-and-collide past 40 carriage areas on the track, 1,500 shots and 500 gems as areas.
// The same crowd as nodes of a scene tree shows what the node layer adds (transform syncs,
// signals). The baseline is the brute-force box test of the same crowd that a world without a broad
// phase would pay for its area overlaps alone.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "Engine/Core/SceneTree.h"
#include "Engine/Physics/Area2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Physics/KinematicBody2D.h"
#include "Engine/Physics/PhysicsServer2D.h"
#include "Engine/Physics/PhysicsWorld2D.h"
#include "Engine/Physics/StaticBody2D.h"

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

namespace {
class BenchCreature : public KinematicBody2D {
public:
    explicit BenchCreature(int i) : KinematicBody2D("Creature" + std::to_string(i)) { SetPhysicsProcess(true); }
    std::mt19937* rng = nullptr;
    Vector2 spawn;

protected:
    void PhysicsProcess(double delta) override {
        if (MoveAndCollide((-GetPosition()).Normalized() * (90.0f * float(delta))) && (*rng)() % 64 == 0) SetPosition(spawn);
    }
};

class BenchShot : public Area2D {
public:
    explicit BenchShot(int i) : Area2D("Shot" + std::to_string(i)) { SetPhysicsProcess(true); }
    Vector2 velocity, home;

protected:
    void PhysicsProcess(double delta) override {
        Vector2 p = GetPosition() + velocity * float(delta);
        if (p.LengthSquared() > 2500.0f * 2500.0f) p = home;
        SetPosition(p);
    }
};
} // namespace

static void BM_PhysicsStep_NodesInATree(benchmark::State& state) {
    SceneTree tree;
    Node* world = tree.GetRoot()->AddNew<Node2D>("World");
    Scene layout(false); // only for its seeded positions
    std::mt19937 rng(77);
    auto* objective = world->AddNew<StaticBody2D>("Objective");
    objective->AddNew<CollisionShape2D>(Shape2D::Circle(150.0f));
    objective->SetCollisionLayer(CollisionLayerBit(2));
    objective->SetCollisionMask(0);
    std::size_t events = 0;
    for (int i = 0; i < Creatures; ++i) {
        auto* c = world->AddNew<BenchCreature>(i);
        c->rng = &rng;
        c->spawn = layout.SpawnPoint();
        c->SetPosition(layout.world.GetTransform(layout.creatures[i]).origin);
        c->SetCollisionMask(CollisionLayerBit(2));
        c->AddNew<CollisionShape2D>(Shape2D::Rectangle({32.0f, 32.0f}));
    }
    std::vector<Area2D*> carriages;
    for (int i = 0; i < Carriages; ++i) {
        auto* a = world->AddNew<Area2D>("Carriage" + std::to_string(i));
        a->AddNew<CollisionShape2D>(Shape2D::Rectangle({56.0f, 36.0f}));
        a->SetCollisionLayer(CollisionLayerBit(3));
        a->SetCollisionMask(CollisionLayerBit(1));
        a->BodyEntered.Connect([&](CollisionObject2D*) { ++events; });
        a->BodyExited.Connect([&](CollisionObject2D*) { ++events; });
        carriages.push_back(a);
    }
    for (int i = 0; i < Shots; ++i) {
        auto* s = world->AddNew<BenchShot>(i);
        s->AddNew<CollisionShape2D>(Shape2D::Circle(4.0f));
        s->SetCollisionLayer(CollisionLayerBit(5));
        s->SetCollisionMask(CollisionLayerBit(1));
        s->home = layout.TrackPoint(float(i));
        s->SetPosition(layout.world.GetTransform(layout.shots[i]).origin);
        s->velocity = layout.shotVelocity[i];
        s->BodyEntered.Connect([&](CollisionObject2D*) { ++events; });
    }
    for (int i = 0; i < Gems; ++i) {
        auto* g = world->AddNew<Area2D>("Gem" + std::to_string(i));
        g->AddNew<CollisionShape2D>(Shape2D::Rectangle({16.0f, 16.0f}));
        g->SetCollisionLayer(CollisionLayerBit(6));
        g->SetCollisionMask(0);
        g->SetPosition(layout.world.GetTransform(layout.gems[i]).origin);
    }
    float angle = 0.0f;
    auto step = [&] {
        angle += 0.2f * Tick;
        for (int i = 0; i < Carriages; ++i) {
            const float a = angle - 0.1f * float(i);
            carriages[i]->SetPosition(layout.TrackPoint(a));
            carriages[i]->SetRotation(a + Pi / 2);
        }
        tree.Step(Tick);
    };
    for (int i = 0; i < 120; ++i) step();
    events = 0;
    std::size_t steps = 0;
    for (auto _ : state) {
        step();
        ++steps;
    }
    state.counters["pairs"] = double(PhysicsServer2D::For(&tree)->GetWorld().GetOverlapPairCount());
    state.counters["events/step"] = double(events) / double(std::max<std::size_t>(1, steps));
}
BENCHMARK(BM_PhysicsStep_NodesInATree)->Unit(benchmark::kMicrosecond);
