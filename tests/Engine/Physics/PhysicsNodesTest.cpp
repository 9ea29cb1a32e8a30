#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Engine/Core/SceneTree.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Physics/Area2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Physics/KinematicBody2D.h"
#include "Engine/Physics/PhysicsServer2D.h"
#include "Engine/Physics/StaticBody2D.h"

using namespace Engine;

namespace {
constexpr double Tick = 1.0 / 60.0;

// Walks toward the origin every physics tick and remembers what stopped it.
class Walker : public KinematicBody2D {
public:
    explicit Walker(std::string name, float speed) : KinematicBody2D(std::move(name)), _Speed(speed) { SetPhysicsProcess(true); }
    std::vector<std::string> hits;

protected:
    void PhysicsProcess(double delta) override {
        KinematicCollision2D c;
        if (MoveAndCollide((-GetGlobalPosition()).Normalized() * (_Speed * float(delta)), &c))
            if (auto* n = dynamic_cast<Node*>(c.colliderOwner)) hits.push_back(n->GetName());
    }

private:
    float _Speed;
};

template <class T, class... A>
T* AddBody(Node* parent, const Shape2D& shape, Vector2 at, A&&... args) {
    auto* node = parent->AddNew<T>(std::forward<A>(args)...);
    node->SetPosition(at);
    node->AddChild(new CollisionShape2D(shape));
    return node;
}

struct Recorder {
    std::vector<std::string> log;
    void Watch(Area2D* area) {
        area->BodyEntered.Connect([this, area](CollisionObject2D* b) { log.push_back("+" + area->GetName() + ":" + b->GetName()); });
        area->BodyExited.Connect([this, area](CollisionObject2D* b) { log.push_back("-" + area->GetName() + ":" + b->GetName()); });
    }
};
} // namespace

TEST(PhysicsNodes, CreatureWalksPastACarriageIntoTheObjective) {
    SceneTree tree;
    Node* root = tree.GetRoot();
    auto* objective = AddBody<StaticBody2D>(root, Shape2D::Circle(50), {0, 0}, "Objective");
    objective->SetCollisionLayerValue(1, false);
    objective->SetCollisionLayerValue(2, true);
    auto* carriage = AddBody<Area2D>(root, Shape2D::Rectangle({20, 20}), {100, 0}, "Carriage");
    carriage->SetCollisionLayer(CollisionLayerBit(3));
    carriage->SetCollisionMask(CollisionLayerBit(1));
    auto* creature = AddBody<Walker>(root, Shape2D::Rectangle({10, 10}), {200, 0}, "Creature", 600.0f);
    creature->SetCollisionMask(CollisionLayerBit(2));
    Recorder rec;
    rec.Watch(carriage);

    for (int i = 0; i < 30; ++i) tree.Step(Tick);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"+Carriage:Creature", "-Carriage:Creature"}));
    EXPECT_NEAR(creature->GetPosition().x, 55.0f + PhysicsWorld2D::DefaultSafeMargin, 1e-3f);
    ASSERT_FALSE(creature->hits.empty());
    EXPECT_EQ(creature->hits.back(), "Objective");
    EXPECT_EQ(creature->GetWorld()->GetTransform(creature->GetPhysicsId()).origin, creature->GetGlobalPosition());
}

TEST(PhysicsNodes, ShapesFollowTheirNodesTransforms) {
    SceneTree tree;
    // A beam scaled 133 times along its length, under a plain 2D node that turns (a turret top).
    auto* carrier = tree.GetRoot()->AddNew<Node2D>("Carrier");
    carrier->SetPosition({100, 100});
    auto* beam = carrier->AddNew<Area2D>("Beam");
    auto* shape = beam->AddNew<CollisionShape2D>(Shape2D::Rectangle({2, 1}));
    shape->SetPosition({1, 0}); // the beam starts at its node and runs along +x
    beam->SetScale({133, 1});
    auto* target = AddBody<StaticBody2D>(tree.GetRoot(), Shape2D::Circle(2), {100, 350}, "Target");
    Recorder rec;
    rec.Watch(beam);
    tree.Step(Tick);
    EXPECT_TRUE(rec.log.empty());
    carrier->SetRotation(Pi / 2); // the beam now points down, through the target
    tree.Step(Tick);
    EXPECT_EQ(rec.log, std::vector<std::string>{"+Beam:Target"});
    EXPECT_TRUE(beam->OverlapsBody(target));
    shape->SetShape(Shape2D::Rectangle({2, 0.001f}));
    target->SetPosition({102.5f, 350}); // clear of a thinned beam, inside the old one
    tree.Step(Tick);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"+Beam:Target", "-Beam:Target"}));
}

TEST(PhysicsNodes, RemovedInsideItsOwnEnteredSignal) {
    // The sanitizer build checks that nothing reaches a freed node afterwards.
    for (const bool freeNow : {false, true}) {
        SceneTree tree;
        Node* root = tree.GetRoot();
        auto* mine = AddBody<Area2D>(root, Shape2D::Circle(30), {0, 0}, "Mine");
        auto* beam = AddBody<Area2D>(root, Shape2D::Circle(30), {10, 0}, "Beam");
        beam->SetCollisionLayer(CollisionLayerBit(4));
        auto* creature = AddBody<KinematicBody2D>(root, Shape2D::Circle(5), {5, 0}, "Creature");
        Recorder rec;
        rec.Watch(mine);
        rec.Watch(beam);
        mine->BodyEntered.Connect([&](CollisionObject2D* body) {
            if (freeNow) {
                body->Free();
                mine->Free();
            } else {
                body->QueueFree();
                mine->QueueFree();
            }
        });
        tree.Step(Tick);
        tree.Step(Tick);
        tree.Step(Tick);
        if (freeNow) {
            // Freed inside the signal: the mine, which heard it enter, hears it leave at once;
            // the beam had not been told yet and hears nothing of it.
            EXPECT_EQ(rec.log, (std::vector<std::string>{"+Mine:Creature", "-Mine:Creature"}));
        } else {
            // Queued frees leave at the end of the frame, creature first: the mine, not yet
            // gone itself, hears of it too.
            EXPECT_EQ(rec.log, (std::vector<std::string>{"+Mine:Creature", "+Beam:Creature", "-Mine:Creature", "-Beam:Creature"}));
        }
        EXPECT_TRUE(beam->GetOverlappingBodies().empty());
        (void)creature;
    }
}

namespace {
// An area that keeps its own list of the bodies inside, as carriages and beams do.
struct Keeper {
    std::vector<CollisionObject2D*> inside;
    std::vector<std::string> log;
    void Watch(Area2D* area) {
        area->BodyEntered.Connect([this, area](CollisionObject2D* b) {
            inside.push_back(b);
            log.push_back("+" + area->GetName() + ":" + b->GetName());
        });
        area->BodyExited.Connect([this, area](CollisionObject2D* b) {
            // The body is still whole here: its name is read (the sanitizer build checks it).
            log.push_back("-" + area->GetName() + ":" + b->GetName());
            const auto it = std::find(inside.begin(), inside.end(), b);
            ASSERT_NE(it, inside.end()) << "an exit without an entry";
            inside.erase(it);
        });
    }
};

// Frees itself in its own physics step once told to.
class Doomed : public KinematicBody2D {
public:
    explicit Doomed(std::string name) : KinematicBody2D(std::move(name)) { SetPhysicsProcess(true); }
    bool die = false;

protected:
    void PhysicsProcess(double) override {
        if (die) Free();
    }
};
} // namespace

TEST(PhysicsNodes, BodyFreedInsideItsOwnStepLeavesEveryArea) {
    SceneTree tree;
    Keeper keeper;
    for (const char* name : {"Carriage", "Beam"}) keeper.Watch(AddBody<Area2D>(tree.GetRoot(), Shape2D::Circle(30), {0, 0}, name));
    auto* creature = AddBody<Doomed>(tree.GetRoot(), Shape2D::Circle(5), {5, 0}, "Creature");
    tree.Step(Tick);
    ASSERT_EQ(keeper.inside.size(), 2u);
    creature->die = true;
    tree.Step(Tick);
    EXPECT_EQ(keeper.log, (std::vector<std::string>{"+Carriage:Creature", "+Beam:Creature", "-Carriage:Creature", "-Beam:Creature"}));
    EXPECT_TRUE(keeper.inside.empty()) << "no area keeps a freed body";
    tree.Step(Tick);
    EXPECT_EQ(keeper.log.size(), 4u);
}

TEST(PhysicsNodes, BodyFreedInsideAnEnteredSignalLeavesEveryAreaThatSawIt) {
    SceneTree tree;
    Keeper keeper;
    auto* carriage = AddBody<Area2D>(tree.GetRoot(), Shape2D::Circle(30), {0, 0}, "Carriage");
    auto* mine = AddBody<Area2D>(tree.GetRoot(), Shape2D::Circle(30), {400, 0}, "Mine");
    auto* flame = AddBody<Area2D>(tree.GetRoot(), Shape2D::Circle(30), {400, 0}, "Flame");
    for (Area2D* a : {carriage, mine, flame}) {
        a->SetCollisionLayer(CollisionLayerBit(4)); // areas see bodies only
        keeper.Watch(a);
    }
    AddBody<KinematicBody2D>(tree.GetRoot(), Shape2D::Circle(5), {5, 0}, "Creature");
    tree.Step(Tick);
    // The mine blows the creature up as it enters; the flame, made after it, is never told of it.
    mine->BodyEntered.Connect([](CollisionObject2D* body) { body->Free(); });
    mine->SetPosition({0, 0});
    flame->SetPosition({0, 0});
    tree.Step(Tick);
    EXPECT_EQ(keeper.log,
              (std::vector<std::string>{"+Carriage:Creature", "+Mine:Creature", "-Carriage:Creature", "-Mine:Creature"}));
    EXPECT_TRUE(keeper.inside.empty());
    tree.Step(Tick);
    EXPECT_EQ(keeper.log.size(), 4u);
    EXPECT_TRUE(flame->GetOverlappingBodies().empty());
}

TEST(PhysicsNodes, DisabledInsideASignalLeavesAtTheEndOfThatStep) {
    SceneTree tree;
    auto* zone = AddBody<Area2D>(tree.GetRoot(), Shape2D::Circle(30), {0, 0}, "Zone");
    auto* other = AddBody<Area2D>(tree.GetRoot(), Shape2D::Circle(30), {0, 0}, "Other");
    other->SetCollisionLayer(CollisionLayerBit(9));
    auto* creature = AddBody<KinematicBody2D>(tree.GetRoot(), Shape2D::Circle(5), {5, 0}, "Creature");
    auto* shape = dynamic_cast<CollisionShape2D*>(creature->GetChild(0));
    Recorder rec;
    rec.Watch(zone);
    rec.Watch(other);
    zone->BodyEntered.Connect([&](CollisionObject2D*) { shape->SetDisabled(true); });
    tree.Step(Tick);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"+Zone:Creature", "+Other:Creature", "-Zone:Creature", "-Other:Creature"}));
    tree.Step(Tick);
    EXPECT_EQ(rec.log.size(), 4u);
}

TEST(PhysicsNodes, PickingReachesOnlyAreasThatRunWhilePaused) {
    SceneTree tree;
    auto* shell = AddBody<Area2D>(tree.GetRoot(), Shape2D::Rectangle({40, 40}), {0, 0}, "Shell");
    auto* gem = AddBody<Area2D>(tree.GetRoot(), Shape2D::Rectangle({40, 40}), {10, 0}, "Gem");
    shell->SetProcessMode(ProcessMode::Always);
    shell->SetInputPickable(true);
    gem->SetInputPickable(true);
    std::vector<std::string> log;
    for (Area2D* a : {shell, gem}) {
        a->MouseEntered.Connect([&log, a] { log.push_back("enter:" + a->GetName()); });
        a->MouseExited.Connect([&log, a] { log.push_back("exit:" + a->GetName()); });
        a->InputEventReceived.Connect([&log, a](const InputEvent& e, int shape) {
            if (const auto* b = dynamic_cast<const InputEventMouseButton*>(&e))
                log.push_back("click" + std::to_string(b->ButtonIndex) + ":" + a->GetName() + "#" + std::to_string(shape));
        });
    }
    tree.Step(Tick);
    InputEventMouseMotion move({5, 0}, {5, 0});
    tree.PushInput(move);
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Gem", "enter:Shell"})) << "the later area is on top";
    log.clear();
    shell->SetZIndex(5); // now drawn above the gem
    tree.PushInput(move);
    InputEventMouseButton press(1, true, {5, 0});
    tree.PushInput(press);
    EXPECT_EQ(log, (std::vector<std::string>{"click1:Shell#0", "click1:Gem#0"}));
    log.clear();
    tree.SetPaused(true);
    InputEventMouseButton click(1, true, {5, 0});
    tree.PushInput(click);
    EXPECT_EQ(log, std::vector<std::string>{"click1:Shell#0"});
    log.clear();
    PhysicsServer2D::For(&tree)->SetPickingEnabled(false);
    tree.PushInput(click);
    EXPECT_EQ(log, (std::vector<std::string>{"exit:Shell", "exit:Gem"}));
}

TEST(PhysicsNodes, BodiesUnderAMovedParent) {
    SceneTree tree;
    auto* group = tree.GetRoot()->AddNew<Node2D>("Group");
    group->SetPosition({1000, 0});
    group->SetScale({2, 2});
    auto* gate = AddBody<Area2D>(tree.GetRoot(), Shape2D::Rectangle({2, 100}), {1100, 0}, "Gate");
    auto* shot = AddBody<KinematicBody2D>(group, Shape2D::Circle(1), {0, 0}, "Shot");
    Recorder rec;
    rec.Watch(gate);
    tree.Step(Tick);
    KinematicCollision2D hit;
    EXPECT_FALSE(shot->MoveAndCollide({300, 0}, &hit));
    EXPECT_TRUE(shot->GetPosition().IsEqualApprox({150, 0}, 1e-3f)) << "local units are half the world's";
    EXPECT_TRUE(shot->GetGlobalPosition().IsEqualApprox({1300, 0}, 1e-3f));
    tree.Step(Tick);
    EXPECT_EQ(rec.log, std::vector<std::string>{"+Gate:Shot"}) << "swept through the gate in one motion";
    group->SetPosition({0, 0}); // the shot is carried along to (300, 0)
    tree.Step(Tick);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"+Gate:Shot", "-Gate:Shot"}));
    std::vector<PhysicsQueryHit> hits;
    shot->GetWorld()->QueryPoint({300, 0}, {}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].owner, shot);

    // Two levels down, a body follows its grandparent; one that joined while the group stood
    // elsewhere is found where the group is at the step, even though that is where the last
    // step saw the group.
    auto* inner = group->AddNew<Node2D>("Inner");
    AddBody<StaticBody2D>(inner, Shape2D::Circle(1), {0, -100}, "Early");
    tree.Step(Tick);
    group->SetPosition({500, 0});
    auto* late = AddBody<StaticBody2D>(inner, Shape2D::Circle(1), {0, 100}, "Late");
    group->SetPosition({0, 0});
    tree.Step(Tick);
    shot->GetWorld()->QueryPoint({0, 200}, {}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].owner, late);
    group->SetPosition({-40, 0});
    tree.Step(Tick);
    shot->GetWorld()->QueryPoint({-40, 200}, {}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].owner, late);
}

namespace {
// A body that tells whether its own position is its global one.
class Follower : public KinematicBody2D {
public:
    using KinematicBody2D::KinematicBody2D;
    using CollisionObject2D::PositionIsGlobal;
};
} // namespace

// A body under an untransformed parent, or a top-level one, says its own position is its global
// one, and after every motion (into a box, pushed out of one, a miss, a test, a jump) it equals
// the global position the tree works out; one under a moved, turned and scaled parent does not
// say so (the machine gun's screen rule reads the global position for it).
TEST(PhysicsNodes, APositionCountsAsGlobalOnlyWhereTheTreeAgrees) {
    std::mt19937 rng(9753);
    const auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    SceneTree tree;
    Node* root = tree.GetRoot();
    for (int i = 0; i < 40; ++i)
        AddBody<StaticBody2D>(root, Shape2D::Rectangle({uniform(10, 40), uniform(10, 40)}), {uniform(-300, 300), uniform(-300, 300)}, "Box");
    auto* plain = root->AddNew<Node2D>("Plain");
    auto* moved = root->AddNew<Node2D>("Moved");
    moved->SetPosition({37.5f, -12.25f});
    moved->SetRotation(0.3f);
    moved->SetScale({1.5f, 0.75f});
    std::vector<Follower*> bodies = {AddBody<Follower>(plain, Shape2D::Circle(3), {}, "UnderPlain"),
                                     AddBody<Follower>(moved, Shape2D::Circle(3), {}, "UnderMoved"),
                                     AddBody<Follower>(moved, Shape2D::Circle(3), {}, "TopLevel")};
    bodies[2]->SetTopLevel(true);
    tree.Step(Tick);
    EXPECT_TRUE(bodies[0]->PositionIsGlobal());
    EXPECT_FALSE(bodies[1]->PositionIsGlobal());
    EXPECT_TRUE(bodies[2]->PositionIsGlobal());
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        Follower* body = bodies[static_cast<std::size_t>(i) % bodies.size()];
        if (i % 50 == 0) body->SetGlobalPosition({uniform(-320, 320), uniform(-320, 320)});
        const Vector2 motion = i % 13 == 0 ? Vector2{} : Vector2{uniform(-40, 40), uniform(-40, 40)};
        KinematicCollision2D c;
        hits += body->MoveAndCollide(motion, &c, i % 17 == 0);
        ASSERT_EQ(body->PositionIsGlobal(), body != bodies[1]) << i;
        if (body->PositionIsGlobal()) {
            ASSERT_EQ(body->GetPosition(), body->GetGlobalPosition()) << i << " " << body->GetName();
        }
    }
    EXPECT_GT(hits, 200);
}

TEST(PhysicsNodes, DeletedWhileInTheTree) {
    SceneTree tree;
    auto* zone = AddBody<Area2D>(tree.GetRoot(), Shape2D::Circle(30), {0, 0}, "Zone");
    auto* creature = AddBody<KinematicBody2D>(tree.GetRoot(), Shape2D::Circle(5), {5, 0}, "Creature");
    Recorder rec;
    rec.Watch(zone);
    tree.Step(Tick);
    delete creature; // not through Free: no exit notification from the tree
    tree.Step(Tick);
    EXPECT_EQ(rec.log, std::vector<std::string>{"+Zone:Creature"}) << "no signal names the deleted node";
    EXPECT_TRUE(zone->GetOverlappingBodies().empty());
}

// The allocation-free readers tell bodies from areas as the copying one does, and a kept list
// is refilled, not appended to.
TEST(PhysicsNodes, OverlapReadersWithAKeptList) {
    SceneTree tree;
    auto* zone = AddBody<Area2D>(tree.GetRoot(), Shape2D::Circle(30), {0, 0}, "Zone");
    auto* mine = AddBody<Area2D>(tree.GetRoot(), Shape2D::Circle(5), {10, 0}, "Mine");
    tree.Step(Tick);
    std::vector<CollisionObject2D*> kept{mine};
    zone->GetOverlappingBodies(kept);
    EXPECT_TRUE(kept.empty());
    EXPECT_FALSE(zone->HasOverlappingBodies()) << "an area alone is no body";
    EXPECT_EQ(zone->GetOverlappingAreas(), std::vector<Area2D*>{mine});

    auto* a = AddBody<KinematicBody2D>(tree.GetRoot(), Shape2D::Circle(5), {0, 10}, "A");
    auto* b = AddBody<KinematicBody2D>(tree.GetRoot(), Shape2D::Circle(5), {-10, 0}, "B");
    tree.Step(Tick);
    zone->GetOverlappingBodies(kept);
    EXPECT_EQ(kept, (std::vector<CollisionObject2D*>{a, b}));
    EXPECT_EQ(kept, zone->GetOverlappingBodies());
    EXPECT_TRUE(zone->HasOverlappingBodies());
    a->Free();
    b->Free();
    tree.Step(Tick);
    EXPECT_FALSE(zone->HasOverlappingBodies());
}
