// One physics step of a late-game crowd at the game speeds the player picks (1, 2, 3: the
// tree's time scale, so every step covers that many times the distance): 2,000 creatures
// walking into the objective with move-and-collide past 40 carriage areas on the track, 1,500
// shots flying as move-and-collide bodies (a shot that strikes a creature passes through it, by
// a collision exception, until its pierce count is spent; a spent shot, or one that leaves the
// field, goes back to its pool at the end of the frame and is fired again from the train), and
// 500 gems lying on the map as areas.
//
// The same scene runs twice: as nodes of a scene tree (what the match builds) and through
// direct calls into the collision world (the baseline: the same motions, the same shot pool
// churn, none of the node layer). One benchmark iteration is one frame of one physics tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Physics/Area2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Physics/KinematicBody2D.h"
#include "Engine/Physics/PhysicsServer2D.h"
#include "Engine/Physics/PhysicsWorld2D.h"
#include "Engine/Physics/StaticBody2D.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_TOGGLE_COLLECT
#endif

using namespace Engine;

namespace {
constexpr int Creatures = 2000, Carriages = 40, Shots = 1500, Gems = 500;
constexpr float Tick = 1.0f / 60.0f;
constexpr float CreatureSpeed = 90.0f, ShotSpeed = 900.0f, FieldRadius = 2500.0f, TrackRadius = 600.0f;
constexpr int ShotPierce = 6; // creatures a shot passes through before the one that spends it
// Instruction counts per frame: run under valgrind --tool=callgrind --collect-atstart=no; only
// the measured frames are collected, and the frame count is printed at exit. With
// PHYSICS_BENCH_CALLGRIND_FRAMES=N, exactly the first N frames of the first scene made are
// collected (the same frames from run to run, so two builds compare frame for frame).
int CallgrindFrames() {
    static const int frames = [] {
        const char* v = std::getenv("PHYSICS_BENCH_CALLGRIND_FRAMES");
        return v ? std::max(0, std::atoi(v)) : 0;
    }();
    return frames;
}
bool CollectingFixedFrames = false;
std::size_t MeasuredFrames = 0;
struct FrameMark {
    FrameMark() : _On(CallgrindFrames() == 0 || CollectingFixedFrames) {
        if (!_On) return;
        if (MeasuredFrames++ == 0 && RUNNING_ON_VALGRIND)
            std::atexit([] { std::fprintf(stderr, "measured frames: %zu\n", MeasuredFrames); });
        CALLGRIND_TOGGLE_COLLECT;
    }
    ~FrameMark() {
        if (_On) CALLGRIND_TOGGLE_COLLECT;
    }
    FrameMark(const FrameMark&) = delete;
    FrameMark& operator=(const FrameMark&) = delete;

private:
    bool _On;
};
// The fixed frames, once per process, right after the first scene is made.
template <class Scene>
void CollectFixedFrames(Scene& scene) {
    static bool done = false;
    if (done || CallgrindFrames() == 0) return;
    done = true;
    CollectingFixedFrames = true;
    for (int i = 0; i < CallgrindFrames(); ++i) scene.Frame();
    CollectingFixedFrames = false;
    scene.tally = {};
}

const std::uint32_t CreatureLayer = CollisionLayerBit(1), ObjectiveLayer = CollisionLayerBit(2),
                    CarriageLayer = CollisionLayerBit(3), ShotLayer = CollisionLayerBit(5), GemLayer = CollisionLayerBit(6);

Transform2D At(Vector2 p, float rotation = 0.0f) { return Transform2D::FromParts(p, rotation, {1, 1}); }

// The seeded layout both versions start from.
struct Layout {
    std::mt19937 rng{1234};
    std::vector<Vector2> creatures, creatureRespawn, shots, shotVelocity, gems;

    Vector2 PointAt(float r0, float r1) {
        std::uniform_real_distribution<float> a(-Pi, Pi), r(r0, r1);
        return Vector2::FromAngle(a(rng)) * r(rng);
    }
    static Vector2 TrackPoint(float angle) { return Vector2::FromAngle(angle) * TrackRadius; }
    static Vector2 CarriagePoint(float trainAngle, int i) { return TrackPoint(trainAngle - 0.1f * float(i)); }
    // Where the train fires shot i from, and how fast, on its n-th shot.
    static Vector2 Muzzle(int i, int n) { return TrackPoint(float(i) + 0.37f * float(n)); }
    static Vector2 ShotVelocity(int i, int n) { return Vector2::FromAngle(float(i) * 2.39996f + 0.61f * float(n)) * ShotSpeed; }

    Layout() {
        // Walkers spread all along their way in (the crowd a steady stream keeps up, so a run
        // looks the same however many steps it lasts); the dead walk in again from the edge.
        for (int i = 0; i < Creatures; ++i) {
            creatures.push_back(PointAt(170.0f, 2400.0f));
            creatureRespawn.push_back(PointAt(2000.0f, 2400.0f));
        }
        std::uniform_real_distribution<float> along(0.0f, FieldRadius - TrackRadius);
        for (int i = 0; i < Shots; ++i) {
            // Shots already in flight, spread along their paths.
            shotVelocity.push_back(ShotVelocity(i, 0));
            shots.push_back(Muzzle(i, 0) + shotVelocity.back().Normalized() * along(rng));
        }
        for (int i = 0; i < Gems; ++i) gems.push_back(PointAt(200.0f, 2400.0f));
    }
};

// Counts shared by both versions, reported per step.
struct Tally {
    std::size_t steps = 0, creatureContacts = 0, shotHits = 0, events = 0, shotsReturned = 0;
    void Report(benchmark::State& state, std::size_t pairs) const {
        const double n = double(std::max<std::size_t>(1, steps));
        state.counters["pairs"] = double(pairs);
        state.counters["contacts/step"] = double(creatureContacts) / n;
        state.counters["shot hits/step"] = double(shotHits) / n;
        state.counters["events/step"] = double(events) / n;
        state.counters["returns/step"] = double(shotsReturned) / n;
    }
};

// ---------------------------------------------------------------- direct calls

struct DirectScene {
    PhysicsWorld2D world;
    Layout layout;
    std::vector<PhysicsObjectId> creatures, carriages, shots, gems;
    std::vector<Vector2> shotVelocity;
    std::vector<int> shotsFired, shotPierced;
    std::vector<int> toReturn, toFire;
    float trainAngle = 0.0f, speed = 1.0f;
    Tally tally;

    PhysicsObjectId MakeShot(int i) {
        const PhysicsObjectId s = world.CreateObject(PhysicsObjectKind::KinematicBody);
        world.AddShape(s, Shape2D::Circle(4.0f));
        world.SetCollisionLayer(s, ShotLayer);
        world.SetCollisionMask(s, CreatureLayer);
        (void)i;
        return s;
    }

    DirectScene(bool creaturesCollide, float gameSpeed) : speed(gameSpeed) {
        const PhysicsObjectId objective = world.CreateObject(PhysicsObjectKind::StaticBody);
        world.AddShape(objective, Shape2D::Circle(150.0f));
        world.SetCollisionLayer(objective, ObjectiveLayer);
        world.SetCollisionMask(objective, 0);
        for (int i = 0; i < Creatures; ++i) {
            const PhysicsObjectId c = world.CreateObject(PhysicsObjectKind::KinematicBody);
            world.AddShape(c, Shape2D::Rectangle({32.0f, 32.0f}));
            world.SetTransform(c, At(layout.creatures[i]));
            world.SetCollisionLayer(c, CreatureLayer);
            world.SetCollisionMask(c, ObjectiveLayer | (creaturesCollide ? CreatureLayer : 0));
            creatures.push_back(c);
        }
        auto counter = [this](const AreaOverlapEvent&) { ++tally.events; };
        for (int i = 0; i < Carriages; ++i) {
            const PhysicsObjectId a = world.CreateObject(PhysicsObjectKind::Area);
            world.AddShape(a, Shape2D::Rectangle({56.0f, 36.0f}));
            world.SetCollisionLayer(a, CarriageLayer);
            world.SetCollisionMask(a, CreatureLayer);
            world.SetOverlapHandler(a, counter);
            carriages.push_back(a);
        }
        for (int i = 0; i < Shots; ++i) {
            shots.push_back(MakeShot(i));
            world.SetTransform(shots[i], At(layout.shots[i]));
            shotVelocity.push_back(layout.shotVelocity[i]);
            shotsFired.push_back(0);
            shotPierced.push_back(0);
        }
        for (int i = 0; i < Gems; ++i) {
            const PhysicsObjectId g = world.CreateObject(PhysicsObjectKind::Area);
            world.AddShape(g, Shape2D::Rectangle({16.0f, 16.0f}));
            world.SetCollisionLayer(g, GemLayer);
            world.SetCollisionMask(g, 0);
            world.SetTransform(g, At(layout.gems[i]));
            gems.push_back(g);
        }
        for (int i = 0; i < 120; ++i) Step(); // steady state: creatures at the objective, shots spread
        tally = {};
    }

    void Step() {
        const float delta = Tick * speed;
        world.BeginStep();
        // The train fires the shots that came back to the pool last frame.
        for (int i : toFire) {
            shots[i] = MakeShot(i);
            ++shotsFired[i];
            world.SetTransform(shots[i], At(Layout::Muzzle(i, shotsFired[i])));
            shotVelocity[i] = Layout::ShotVelocity(i, shotsFired[i]);
            shotPierced[i] = 0;
        }
        toFire.clear();
        KinematicCollision2D hit;
        for (int i = 0; i < Creatures; ++i) {
            const PhysicsObjectId c = creatures[i];
            const Vector2 p = world.GetTransform(c).origin;
            if (world.MoveAndCollide(c, (-p).Normalized() * (CreatureSpeed * delta), &hit)) {
                ++tally.creatureContacts;
                // Every so often the creature at the wall dies and a new one walks in.
                if (layout.rng() % 64 == 0) world.SetTransform(c, At(layout.creatureRespawn[i]));
            }
        }
        trainAngle += 0.2f * delta;
        for (int i = 0; i < Carriages; ++i) {
            const float a = trainAngle - 0.1f * float(i);
            world.SetTransform(carriages[i], At(Layout::TrackPoint(a), a + Pi / 2));
        }
        for (int i = 0; i < Shots; ++i) {
            if (shots[i].IsNull()) continue;
            const bool struck = world.MoveAndCollide(shots[i], shotVelocity[i] * delta, &hit);
            tally.shotHits += struck;
            bool spent = false;
            if (struck) {
                if (shotPierced[i] >= ShotPierce)
                    spent = true;
                else {
                    ++shotPierced[i];
                    world.AddCollisionException(shots[i], hit.collider);
                }
            }
            if (spent || world.GetTransform(shots[i]).origin.LengthSquared() > FieldRadius * FieldRadius)
                toReturn.push_back(i);
        }
        world.EndStep();
        // End of the frame: the spent shots go back to their pool.
        tally.shotsReturned += toReturn.size();
        for (int i : toReturn) {
            world.DestroyObject(shots[i]);
            shots[i] = {};
            toFire.push_back(i);
        }
        toReturn.clear();
        ++tally.steps;
    }
    // One measured frame (kept out of line so that instruction counts can be taken per frame).
    [[gnu::noinline]] void Frame() {
        const FrameMark mark;
        Step();
    }
};

void BM_PhysicsDirect(benchmark::State& state) {
    DirectScene scene(false, float(state.range(0)));
    CollectFixedFrames(scene);
    for (auto _ : state) scene.Frame();
    scene.tally.Report(state, scene.world.GetOverlapPairCount());
}

// The crowd also pushing against itself (creatures in each other's masks).
void BM_PhysicsDirect_CreaturesCollideWithEachOther(benchmark::State& state) {
    DirectScene scene(true, 1.0f);
    for (auto _ : state) scene.Frame();
    scene.tally.Report(state, scene.world.GetOverlapPairCount());
}

// ---------------------------------------------------------------- nodes in a tree

class BenchCreature : public KinematicBody2D {
public:
    BenchCreature(int i, Tally& tally, std::mt19937& rng) : KinematicBody2D("Creature" + std::to_string(i)), _Tally(tally), _Rng(rng) {
        SetPhysicsProcess(true);
    }
    Vector2 respawn;

protected:
    void PhysicsProcess(double delta) override {
        if (MoveAndCollide((-GetPosition()).Normalized() * (CreatureSpeed * float(delta)))) {
            ++_Tally.creatureContacts;
            if (_Rng() % 64 == 0) SetPosition(respawn);
        }
    }

private:
    Tally& _Tally;
    std::mt19937& _Rng;
};

class BenchGun;

// A pooled shot: flies at the fixed rate, and on a hit or out of the field goes back to its
// gun at the end of the frame.
class BenchShot : public KinematicBody2D {
public:
    BenchShot(int i, BenchGun& gun, Tally& tally) : KinematicBody2D("Shot" + std::to_string(i)), index(i), _Gun(gun), _Tally(tally) {
        SetPhysicsProcess(true);
        SetPooled(true);
    }
    int index;
    int fired = 0;
    int pierced = 0;

protected:
    void PhysicsProcess(double delta) override;

private:
    BenchGun& _Gun;
    Tally& _Tally;
    bool _Returning = false;
    friend class BenchGun;
};

// Re-fires the shots that came back, from the train, at the front of each physics tick.
class BenchGun : public Node2D {
public:
    BenchGun() : Node2D("Gun") {
        SetPhysicsProcess(true);
        SetProcessPriority(-1);
    }
    std::vector<BenchShot*> shots;
    std::vector<BenchShot*> ready;

    void Return(BenchShot* shot) {
        ++shot->_Tally.shotsReturned;
        shot->_Returning = true;
        CallDeferred([this, shot] {
            RemoveChild(shot);
            shot->_Returning = false;
            ready.push_back(shot);
        });
    }

protected:
    void PhysicsProcess(double) override {
        for (BenchShot* shot : ready) {
            ++shot->fired;
            shot->SetPosition(Layout::Muzzle(shot->index, shot->fired));
            shot->Velocity = Layout::ShotVelocity(shot->index, shot->fired);
            shot->pierced = 0;
            shot->ClearCollisionExceptions();
            AddChild(shot);
        }
        ready.clear();
    }
};

void BenchShot::PhysicsProcess(double delta) {
    if (_Returning) return;
    KinematicCollision2D hit;
    const bool struck = MoveAndCollide(Velocity * float(delta), &hit);
    _Tally.shotHits += struck;
    bool spent = false;
    if (struck) {
        if (pierced >= ShotPierce)
            spent = true;
        else if (auto* creature = dynamic_cast<CollisionObject2D*>(hit.colliderOwner)) {
            ++pierced;
            AddCollisionExceptionWith(creature);
        }
    }
    if (spent || GetPosition().LengthSquared() > FieldRadius * FieldRadius) _Gun.Return(this);
}

class BenchTrain : public Node2D {
public:
    BenchTrain() : Node2D("Train") {
        SetPhysicsProcess(true);
        SetProcessPriority(-2);
    }
    std::vector<Area2D*> carriages;
    float angle = 0.0f;

protected:
    void PhysicsProcess(double delta) override {
        angle += 0.2f * float(delta);
        for (std::size_t i = 0; i < carriages.size(); ++i) {
            const float a = angle - 0.1f * float(i);
            carriages[i]->SetPosition(Layout::TrackPoint(a));
            carriages[i]->SetRotation(a + Pi / 2);
        }
    }
};

struct NodeScene {
    SceneTree tree;
    Layout layout;
    Tally tally;
    BenchGun* gun = nullptr;

    explicit NodeScene(float gameSpeed) {
        tree.SetTimeScale(gameSpeed);
        Node* world = tree.GetRoot()->AddNew<Node2D>("World");
        auto* objective = world->AddNew<StaticBody2D>("Objective");
        objective->AddNew<CollisionShape2D>(Shape2D::Circle(150.0f));
        objective->SetCollisionLayer(ObjectiveLayer);
        objective->SetCollisionMask(0);
        for (int i = 0; i < Creatures; ++i) {
            auto* c = world->AddNew<BenchCreature>(i, tally, layout.rng);
            c->respawn = layout.creatureRespawn[i];
            c->SetPosition(layout.creatures[i]);
            c->SetCollisionLayer(CreatureLayer);
            c->SetCollisionMask(ObjectiveLayer);
            c->AddNew<CollisionShape2D>(Shape2D::Rectangle({32.0f, 32.0f}));
        }
        auto* train = world->AddNew<BenchTrain>();
        for (int i = 0; i < Carriages; ++i) {
            auto* a = train->AddNew<Area2D>("Carriage" + std::to_string(i));
            a->AddNew<CollisionShape2D>(Shape2D::Rectangle({56.0f, 36.0f}));
            a->SetCollisionLayer(CarriageLayer);
            a->SetCollisionMask(CreatureLayer);
            a->BodyEntered.Connect([this](CollisionObject2D*) { ++tally.events; });
            a->BodyExited.Connect([this](CollisionObject2D*) { ++tally.events; });
            train->carriages.push_back(a);
        }
        gun = world->AddNew<BenchGun>();
        for (int i = 0; i < Shots; ++i) {
            auto* s = new BenchShot(i, *gun, tally);
            s->SetCollisionLayer(ShotLayer);
            s->SetCollisionMask(CreatureLayer);
            s->SetPosition(layout.shots[i]);
            s->Velocity = layout.shotVelocity[i];
            s->AddChild(new CollisionShape2D(Shape2D::Circle(4.0f)));
            gun->AddChild(s);
            gun->shots.push_back(s);
        }
        for (int i = 0; i < Gems; ++i) {
            auto* g = world->AddNew<Area2D>("Gem" + std::to_string(i));
            g->AddNew<CollisionShape2D>(Shape2D::Rectangle({16.0f, 16.0f}));
            g->SetCollisionLayer(GemLayer);
            g->SetCollisionMask(0);
            g->SetPosition(layout.gems[i]);
        }
        for (int i = 0; i < 120; ++i) tree.Step(Tick);
        tally = {};
    }
    ~NodeScene() {
        // The pooled shots waiting to be fired are not in the tree: they are freed here.
        for (BenchShot* s : gun->shots) {
            if (s->GetParent())
                s->SetPooled(false);
            else
                delete s;
        }
        gun->ready.clear();
    }
    [[gnu::noinline]] void Frame() {
        const FrameMark mark;
        tree.Step(Tick);
        ++tally.steps;
    }
};

void BM_PhysicsNodes(benchmark::State& state) {
    NodeScene scene(float(state.range(0)));
    CollectFixedFrames(scene);
    const std::uint64_t ticksBefore = scene.tree.GetPhysicsFrameCount();
    for (auto _ : state) scene.Frame();
    scene.tally.Report(state, PhysicsServer2D::For(&scene.tree)->GetWorld().GetOverlapPairCount());
    state.counters["ticks/frame"] =
        double(scene.tree.GetPhysicsFrameCount() - ticksBefore) / double(std::max<std::size_t>(1, scene.tally.steps));
}
// ---------------------------------------------------------------- wide areas over a packed crowd

// The late game's star-10 field carriages as the collision world sees them: 2,000 creatures
// packed round the objective (within 700 units, moving a step each tick), under 40 wide areas
// that turn and drift every tick: eight slime pits 674 units across, eight flame cones at their
// cap (600 units long), eight gravity fields 510 across, eight beams of 1,000 units and eight
// sonic waves 400 across. Nearly all of the frame is the areas' pair search and its reports.
struct WideAreaScene {
    PhysicsWorld2D world{64.0f};
    std::mt19937 rng{77};
    std::vector<PhysicsObjectId> creatures, areas;
    std::vector<Vector2> creatureAt;
    std::vector<float> areaTurn;
    std::size_t events = 0, steps = 0;
    int tick = 0;

    WideAreaScene() {
        std::uniform_real_distribution<float> a(-Pi, Pi), u(0.0f, 1.0f), size(8.0f, 24.0f);
        for (int i = 0; i < Creatures; ++i) {
            const auto c = world.CreateObject(PhysicsObjectKind::KinematicBody);
            world.AddShape(c, Shape2D::Circle(size(rng)));
            world.SetCollisionLayer(c, CreatureLayer);
            world.SetCollisionMask(c, ObjectiveLayer);
            creatureAt.push_back(Vector2::FromAngle(a(rng)) * (60.0f + 640.0f * std::sqrt(u(rng))));
            world.SetTransform(c, At(creatureAt.back()));
            creatures.push_back(c);
        }
        const Vector2 cone[] = {{0, 0}, {30, -9}, {30, 9}};
        for (int i = 0; i < Carriages; ++i) {
            const auto area = world.CreateObject(PhysicsObjectKind::Area);
            switch (i % 5) {
            case 0: world.AddShape(area, Shape2D::Circle(337)); break;
            case 1: world.AddShape(area, Shape2D::ConvexPolygon(cone), Transform2D::FromParts({}, 0, {20, 20})); break;
            case 2: world.AddShape(area, Shape2D::Circle(255)); break;
            case 3: world.AddShape(area, Shape2D::Rectangle({1000, 40}), At({500, 0})); break;
            default: world.AddShape(area, Shape2D::Circle(200)); break;
            }
            world.SetCollisionLayer(area, CarriageLayer);
            world.SetCollisionMask(area, CreatureLayer);
            world.SetOverlapHandler(area, [this](const AreaOverlapEvent&) { ++events; });
            areas.push_back(area);
            areaTurn.push_back(a(rng));
        }
    }
    void Step() {
        world.BeginStep();
        ++tick;
        for (std::size_t i = 0; i < areas.size(); ++i) {
            // On the track (600 units out), aimed into the crowd, sweeping to and fro.
            const float along = areaTurn[i] + 0.004f * float(tick);
            const Vector2 at = Vector2::FromAngle(along) * (i % 5 == 1 || i % 5 == 3 ? TrackRadius : 0.5f * TrackRadius);
            world.SetTransform(areas[i], At(at, along + Pi + 0.6f * std::sin(0.05f * float(tick) + float(i))));
        }
        for (std::size_t i = 0; i < creatures.size(); ++i) {
            // Milling round the objective: a small step along a slowly turning heading.
            const Vector2 step = Vector2::FromAngle(float(i) * 0.7f + 0.02f * float(tick)) * (CreatureSpeed * Tick);
            world.MoveAndCollide(creatures[i], step);
        }
        world.EndStep();
        ++steps;
    }
    [[gnu::noinline]] void Frame() {
        const FrameMark mark;
        Step();
    }
};

void BM_PhysicsWideAreasOverACrowd(benchmark::State& state) {
    WideAreaScene scene;
    for (int i = 0; i < 30; ++i) scene.Step(); // settled: the pairs made, the grid grown
    scene.events = scene.steps = 0;
    for (auto _ : state) scene.Frame();
    state.counters["pairs"] = double(scene.world.GetOverlapPairCount());
    state.counters["events/step"] = double(scene.events) / double(std::max<std::size_t>(1, scene.steps));
}

// ---------------------------------------------------------------- the grid alone under wide areas

// The grid's share of the scene above, without the rest of the world: the same crowd's boxes
// (swept over a step) placed in one grid every tick, then the 40 areas' sorted queries, each
// with its probe made as the pair search makes it.
struct WideQueryScene {
    BroadPhase2D grid{64.0f};
    std::mt19937 rng{78};
    std::vector<Vector2> at;
    std::vector<float> half, areaTurn;
    std::vector<Shape2D> shapes;
    std::vector<Transform2D> local;
    std::vector<std::uint32_t> inside, rim;
    std::size_t found = 0, rimmed = 0, steps = 0;
    int tick = 0;

    WideQueryScene() {
        std::uniform_real_distribution<float> a(-Pi, Pi), u(0.0f, 1.0f), size(8.0f, 24.0f);
        for (int i = 0; i < Creatures; ++i) {
            at.push_back(Vector2::FromAngle(a(rng)) * (60.0f + 640.0f * std::sqrt(u(rng))));
            half.push_back(size(rng));
        }
        const Vector2 cone[] = {{0, 0}, {30, -9}, {30, 9}};
        for (int i = 0; i < Carriages; ++i) {
            switch (i % 5) {
            case 0: shapes.push_back(Shape2D::Circle(337)), local.push_back(At({})); break;
            case 1: shapes.push_back(Shape2D::ConvexPolygon(cone)), local.push_back(Transform2D::FromParts({}, 0, {20, 20})); break;
            case 2: shapes.push_back(Shape2D::Circle(255)), local.push_back(At({})); break;
            case 3: shapes.push_back(Shape2D::Rectangle({1000, 40})), local.push_back(At({500, 0})); break;
            default: shapes.push_back(Shape2D::Circle(200)), local.push_back(At({})); break;
            }
            areaTurn.push_back(a(rng));
        }
    }
    void Step() {
        ++tick;
        for (std::size_t i = 0; i < at.size(); ++i) {
            const Vector2 step = Vector2::FromAngle(float(i) * 0.7f + 0.02f * float(tick)) * (CreatureSpeed * Tick);
            at[i] += step;
            const Rect2 now(at[i] - Vector2{half[i], half[i]}, Vector2{2.0f * half[i], 2.0f * half[i]});
            grid.Place(static_cast<std::uint32_t>(i), now.Merge(Rect2(now.position - step, now.size)));
        }
        ConvexShape2D world;
        AreaProbe2D probe;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const float along = areaTurn[i] + 0.004f * float(tick);
            const Vector2 p = Vector2::FromAngle(along) * (i % 5 == 1 || i % 5 == 3 ? TrackRadius : 0.5f * TrackRadius);
            shapes[i].ToWorld(At(p, along + Pi + 0.6f * std::sin(0.05f * float(tick) + float(i))) * local[i], world);
            probe.Make(&world);
            inside.clear();
            rim.clear();
            grid.Query(world.bounds, probe, inside, rim);
            found += inside.size();
            rimmed += rim.size();
        }
        ++steps;
    }
    [[gnu::noinline]] void Frame() {
        const FrameMark mark;
        Step();
    }
    Tally tally; // (cleared after the fixed frames)
};

void BM_BroadPhaseWideQueries(benchmark::State& state) {
    WideQueryScene scene;
    for (int i = 0; i < 30; ++i) scene.Step();
    CollectFixedFrames(scene);
    scene.found = scene.rimmed = scene.steps = 0;
    for (auto _ : state) scene.Frame();
    const double steps = double(std::max<std::size_t>(1, scene.steps));
    state.counters["inside/step"] = double(scene.found) / steps;
    state.counters["rim/step"] = double(scene.rimmed) / steps;
}
} // namespace

// speed: the game speed (the tree's time scale).
BENCHMARK(BM_PhysicsDirect)->ArgName("speed")->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsNodes)->ArgName("speed")->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsDirect_CreaturesCollideWithEachOther)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsWideAreasOverACrowd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BroadPhaseWideQueries)->Unit(benchmark::kMicrosecond);
