#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "Engine/Physics/PhysicsWorld2D.h"

using namespace Engine;

namespace {
Transform2D At(Vector2 p, float rotation = 0.0f, Vector2 scale = {1, 1}) { return Transform2D::FromParts(p, rotation, scale); }

class World : public ::testing::Test {
protected:
    PhysicsWorld2D world{64.0f};
    std::map<std::uint32_t, std::string> names;
    std::vector<std::string> log;

    PhysicsObjectId Make(const std::string& name, PhysicsObjectKind kind, const Shape2D& shape, Vector2 at,
                         std::uint32_t layer = 1, std::uint32_t mask = 1) {
        const PhysicsObjectId id = world.CreateObject(kind);
        world.AddShape(id, shape);
        world.SetTransform(id, At(at));
        world.SetCollisionLayer(id, layer);
        world.SetCollisionMask(id, mask);
        names[id.index] = name;
        if (kind == PhysicsObjectKind::Area) Listen(id);
        return id;
    }
    void Listen(PhysicsObjectId area) {
        world.SetOverlapHandler(area, [this](const AreaOverlapEvent& e) {
            log.push_back(std::string(e.entered ? "+" : "-") + names[e.area.index] + ":" + names[e.other.index]);
        });
    }
    std::vector<std::string> Step() {
        log.clear();
        world.BeginStep();
        world.EndStep();
        return log;
    }
    using Log = std::vector<std::string>;
};
} // namespace

TEST_F(World, BodyStopsAtAStaticBoxWithItsNormal) {
    struct Case {
        const char* name;
        Shape2D shape;
        Vector2 from, motion, stop, normal;
    };
    // The box spans -50..50 on both axes; movers stop a safe margin short of it.
    const float m = PhysicsWorld2D::DefaultSafeMargin;
    const std::vector<Case> cases = {
        {"circle from the left", Shape2D::Circle(10), {-200, 0}, {300, 0}, {-60 - m, 0}, {-1, 0}},
        {"box from above", Shape2D::Rectangle({20, 20}), {0, -200}, {0, 300}, {0, -60 - m}, {0, -1}},
        {"capsule from below, slanted", Shape2D::Capsule(5, 30), {30, 200}, {-20, -200}, {30 - 20 * (135 - m) / 200, 65 + m}, {0, 1}},
        {"circle into the corner", Shape2D::Circle(10), {-100, -100}, {100, 100},
         {-50 - (10 + m) * std::sqrt(0.5f), -50 - (10 + m) * std::sqrt(0.5f)}, {-std::sqrt(0.5f), -std::sqrt(0.5f)}},
    };
    const auto box = Make("box", PhysicsObjectKind::StaticBody, Shape2D::Rectangle({100, 100}), {0, 0});
    for (const Case& c : cases) {
        const auto body = Make("body", PhysicsObjectKind::KinematicBody, c.shape, c.from);
        KinematicCollision2D hit;
        ASSERT_TRUE(world.MoveAndCollide(body, c.motion, &hit)) << c.name;
        EXPECT_EQ(hit.collider, box) << c.name;
        EXPECT_TRUE(world.GetTransform(body).origin.IsEqualApprox(c.stop, 1e-3f))
            << c.name << " stopped at " << world.GetTransform(body).origin.x << "," << world.GetTransform(body).origin.y;
        EXPECT_TRUE(hit.normal.IsEqualApprox(c.normal, 1e-3f)) << c.name;
        EXPECT_TRUE((hit.travel + hit.remainder).IsEqualApprox(c.motion, 1e-3f)) << c.name;
        // Pressing on: stays put and keeps reporting the box (a creature at the objective attacks).
        ASSERT_TRUE(world.MoveAndCollide(body, c.motion * 0.1f, &hit)) << c.name;
        EXPECT_LT(hit.travel.Length(), 1e-3f) << c.name;
        world.DestroyObject(body);
    }
}

TEST_F(World, TestOnlyMotionAndExceptions) {
    const auto wall = Make("wall", PhysicsObjectKind::StaticBody, Shape2D::Rectangle({20, 400}), {0, 0});
    const auto body = Make("body", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {-100, 0});
    KinematicCollision2D hit;
    EXPECT_TRUE(world.MoveAndCollide(body, {200, 0}, &hit, true));
    EXPECT_EQ(world.GetTransform(body).origin, Vector2(-100, 0)) << "a test motion must not move";
    EXPECT_NEAR(hit.travel.x, 85.0f - PhysicsWorld2D::DefaultSafeMargin, 1e-3f);

    world.AddCollisionException(body, wall);
    EXPECT_FALSE(world.MoveAndCollide(body, {200, 0}, &hit));
    EXPECT_EQ(world.GetTransform(body).origin, Vector2(100, 0));
    world.ClearCollisionExceptions(body);
    EXPECT_TRUE(world.MoveAndCollide(body, {-200, 0}, &hit));
    EXPECT_EQ(hit.normal, Vector2(1, 0));
}

TEST_F(World, SlidesAlongAWall) {
    Make("floor", PhysicsObjectKind::StaticBody, Shape2D::Rectangle({1000, 20}), {0, 10}); // top at y = 0
    const auto body = Make("body", PhysicsObjectKind::KinematicBody, Shape2D::Circle(10), {0, -10.5f});
    const Vector2 v = world.MoveAndSlide(body, {100, 100}, 1.0f);
    EXPECT_TRUE(v.IsEqualApprox({100, 0}, 1e-3f)) << v.x << "," << v.y;
    const Vector2 p = world.GetTransform(body).origin;
    EXPECT_NEAR(p.x, 100.0f, 1e-2f) << "the whole sideways part of the motion is kept";
    EXPECT_NEAR(p.y, -10.0f - PhysicsWorld2D::DefaultSafeMargin, 1e-3f);
    ASSERT_GE(world.GetSlideCollisionCount(body), 1);
    EXPECT_TRUE(world.GetSlideCollision(body, 0).normal.IsEqualApprox({0, -1}, 1e-4f));
}

TEST_F(World, MasksDecideWhatStopsABody) {
    Make("wall", PhysicsObjectKind::StaticBody, Shape2D::Rectangle({20, 400}), {0, 0}, CollisionLayerBit(2), 0);
    for (const auto& [mask, stops] : std::vector<std::pair<std::uint32_t, bool>>{
             {CollisionLayerBit(2), true}, {CollisionLayerBit(1), false}, {0, false}, {0xffffffffu, true}}) {
        const auto body = Make("body", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {-100, 0}, 1, mask);
        EXPECT_EQ(world.MoveAndCollide(body, {200, 0}), stops) << mask;
        world.DestroyObject(body);
    }
}

TEST_F(World, AreaPassingOverABodyAndBackEntersAndExitsOnce) {
    const auto area = Make("area", PhysicsObjectKind::Area, Shape2D::Rectangle({40, 40}), {-200, 0});
    Make("body", PhysicsObjectKind::KinematicBody, Shape2D::Circle(10), {0, 0});
    std::vector<std::string> all;
    for (int step = 0; step <= 40; ++step) {
        const float x = step <= 20 ? -200.0f + 20.0f * step : 200.0f - 20.0f * (step - 20);
        world.SetTransform(area, At({x, 0}));
        for (const auto& e : Step()) all.push_back(e + "@" + std::to_string(step));
    }
    EXPECT_EQ(all, (Log{"+area:body@9", "-area:body@12", "+area:body@29", "-area:body@32"}));
}

TEST_F(World, FastBodyStillReportsAThinArea) {
    const auto area = Make("area", PhysicsObjectKind::Area, Shape2D::Rectangle({2, 400}), {0, 0});
    const auto shot = Make("shot", PhysicsObjectKind::KinematicBody, Shape2D::Circle(2), {-500, 0});
    world.MoveAndCollide(shot, {1000, 0}); // 60,000 units/s at 60 ticks: far beyond any shot
    EXPECT_EQ(Step(), Log{"+area:shot"});
    std::vector<PhysicsObjectId> inside;
    world.GetOverlappingBodies(area, inside);
    EXPECT_EQ(inside, std::vector<PhysicsObjectId>{shot});
    world.MoveAndCollide(shot, {1000, 0});
    EXPECT_EQ(Step(), Log{"-area:shot"});
    // A jump (setting the position) is not a sweep.
    world.SetTransform(shot, At({-500, 0}));
    EXPECT_EQ(Step(), Log{});
}

TEST_F(World, LayerAndMaskTable) {
    struct Case {
        PhysicsObjectKind kind;
        std::uint32_t areaMask, otherLayer;
        bool monitorable, seen;
    };
    const std::vector<Case> cases = {
        {PhysicsObjectKind::KinematicBody, CollisionLayerBit(1), CollisionLayerBit(1), true, true},
        {PhysicsObjectKind::KinematicBody, CollisionLayerBit(1), CollisionLayerBit(3), true, false},
        {PhysicsObjectKind::StaticBody, CollisionLayerBit(32), CollisionLayerBit(32) | 1, true, true},
        {PhysicsObjectKind::KinematicBody, 0, 0xffffffffu, true, false},
        {PhysicsObjectKind::Area, CollisionLayerBit(6), CollisionLayerBit(6), true, true},
        {PhysicsObjectKind::Area, CollisionLayerBit(6), CollisionLayerBit(6), false, false},
        {PhysicsObjectKind::Area, CollisionLayerBit(6), CollisionLayerBit(7), true, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const auto area = Make("area", PhysicsObjectKind::Area, Shape2D::Circle(10), {0, 0}, 0, c.areaMask);
        const auto other = Make("other", c.kind, Shape2D::Circle(10), {5, 0}, c.otherLayer, 0);
        world.SetMonitorable(other, c.monitorable);
        Step();
        EXPECT_EQ(world.OverlapsObject(area, other), c.seen) << "case " << i;
        EXPECT_FALSE(world.OverlapsObject(other, area)) << "case " << i << ": the other's mask is empty";
        world.DestroyObject(area);
        world.DestroyObject(other);
        Step();
    }
    EXPECT_EQ(CollisionLayerBit(0), 0u);
    EXPECT_EQ(CollisionLayerBit(33), 0u);
}

TEST_F(World, ShapeDisableAndMonitoringSwitches) {
    const auto area = Make("area", PhysicsObjectKind::Area, Shape2D::Circle(30), {0, 0});
    const auto body = Make("body", PhysicsObjectKind::KinematicBody, Shape2D::Circle(10), {10, 0});
    EXPECT_EQ(Step(), Log{"+area:body"});
    world.SetShapeDisabled(body, 0, true);
    EXPECT_EQ(Step(), Log{"-area:body"});
    world.SetShapeDisabled(body, 0, false);
    EXPECT_EQ(Step(), Log{"+area:body"});
    world.SetMonitoring(area, false);
    EXPECT_EQ(Step(), Log{"-area:body"});
    EXPECT_EQ(Step(), Log{});
    world.SetMonitoring(area, true); // reports what already overlaps it
    EXPECT_EQ(Step(), Log{"+area:body"});
    world.SetShapeDisabled(area, 0, true);
    world.SetShapeDisabled(area, 0, false);
    EXPECT_EQ(Step(), Log{}) << "off and on again between two steps changes nothing";
}

TEST_F(World, ShapeDisabledDuringAStepWaitsForItsEnd) {
    Make("area", PhysicsObjectKind::Area, Shape2D::Circle(30), {0, 0});
    const auto body = Make("body", PhysicsObjectKind::KinematicBody, Shape2D::Circle(10), {10, 0});
    const auto wall = Make("wall", PhysicsObjectKind::StaticBody, Shape2D::Rectangle({10, 100}), {100, 0});
    Step();
    world.BeginStep();
    world.SetShapeDisabled(wall, 0, true);
    EXPECT_TRUE(world.MoveAndCollide(body, {200, 0}, nullptr, true)) << "still there until the step ends";
    world.EndStep();
    EXPECT_FALSE(world.MoveAndCollide(body, {200, 0}, nullptr, true));
}

TEST_F(World, SizeChangesAreSeenAtTheNextStep) {
    const auto area = Make("area", PhysicsObjectKind::Area, Shape2D::Circle(10), {0, 0});
    Make("body", PhysicsObjectKind::KinematicBody, Shape2D::Circle(10), {50, 0});
    EXPECT_EQ(Step(), Log{});
    world.SetShape(area, 0, Shape2D::Circle(45));
    EXPECT_EQ(Step(), Log{"+area:body"});
    world.SetShape(area, 0, Shape2D::Circle(39));
    EXPECT_EQ(Step(), Log{"-area:body"});
}

TEST_F(World, RotatedAndScaledRectangle) {
    // A 2 x 1 beam scaled 133 times along its length and turned a quarter: it reaches from
    // y = -133 to y = 133 and is 1 wide.
    const auto beam = world.CreateObject(PhysicsObjectKind::Area);
    world.AddShape(beam, Shape2D::Rectangle({2, 1}));
    world.SetTransform(beam, At({0, 0}, Pi / 2, {133, 1}));
    names[beam.index] = "beam";
    Listen(beam);
    Make("near", PhysicsObjectKind::KinematicBody, Shape2D::Circle(1), {0, 130});
    Make("beyond", PhysicsObjectKind::KinematicBody, Shape2D::Circle(1), {0, 135});
    Make("beside", PhysicsObjectKind::KinematicBody, Shape2D::Circle(1), {2, 0});
    Make("across", PhysicsObjectKind::KinematicBody, Shape2D::Circle(1), {1.4f, -100});
    EXPECT_EQ(Step(), (Log{"+beam:near", "+beam:across"}));
    std::vector<PhysicsQueryHit> hits;
    world.QueryPoint({0, -132}, {.mask = 0xffffffffu, .bodies = false, .areas = true}, hits);
    EXPECT_EQ(hits.size(), 1u);
    world.QueryPoint({0.6f, 0}, {.mask = 0xffffffffu, .bodies = false, .areas = true}, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(World, RemovedInsideItsOwnEnteredHandler) {
    // Run under the sanitizer build: nothing may touch the freed slot or handler afterwards.
    const auto mine = Make("mine", PhysicsObjectKind::Area, Shape2D::Circle(20), {0, 0});
    const auto beam = Make("beam", PhysicsObjectKind::Area, Shape2D::Circle(20), {5, 0}, CollisionLayerBit(2));
    const auto body = Make("creature", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {0, 0});
    int mineEntries = 0;
    world.SetOverlapHandler(mine, [&](const AreaOverlapEvent& e) {
        log.push_back(std::string(e.entered ? "+" : "-") + "mine:" + names[e.other.index]);
        if (!e.entered) return;
        ++mineEntries;
        world.DestroyObject(e.other); // the creature dies: the mine hears of it leaving at once
        world.DestroyObject(e.area); // the mine goes with it
        world.SetOverlapHandler(e.area, {}); // harmless on a leaving object
    });
    // The beam had not been told of either entering, so it hears nothing of them.
    EXPECT_EQ(Step(), (Log{"+mine:creature", "-mine:creature"}));
    EXPECT_EQ(mineEntries, 1);
    EXPECT_FALSE(world.IsAlive(body));
    EXPECT_FALSE(world.IsAlive(mine));
    std::vector<PhysicsObjectId> inside;
    world.GetOverlappingBodies(beam, inside);
    EXPECT_TRUE(inside.empty()) << "no stale pair";
    EXPECT_EQ(Step(), Log{});
    // The slot is reused by a new object, which starts with a clean record.
    const auto fresh = Make("fresh", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {300, 0});
    EXPECT_NE(fresh, body);
    EXPECT_EQ(Step(), Log{});
}

// Every area that was told of an entry is told of the exit once, whenever the object goes:
// inside the step, or inside the handler of an exit or an entry being reported.
TEST_F(World, DestroyedAnywhereReportsEachExitOnce) {
    struct Case {
        const char* name;
        const char* killer; // the event whose handler destroys the creature; "" = during the step
        Log expected;
    };
    const std::vector<Case> cases = {
        // At once, by area creation; the step's end then has nothing to say of it.
        {"during the step", "", {"-e:creature", "-a:creature", "-b:creature"}},
        // c and d see it enter; c's entry comes first and destroys it: d is never told.
        {"in an entry", "+c:creature", {"-e:creature", "+c:creature", "-a:creature", "-b:creature", "-c:creature"}},
        // e's exit (the creature leaves e) comes first: the other exits have not been reported.
        {"in an exit", "-e:creature", {"-e:creature", "-a:creature", "-b:creature"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld2D w(64.0f);
        std::map<std::uint32_t, std::string> n;
        Log events;
        PhysicsObjectId creature;
        bool killed = false;
        const auto make = [&](const std::string& name, PhysicsObjectKind kind, Vector2 at) {
            const PhysicsObjectId id = w.CreateObject(kind);
            w.AddShape(id, Shape2D::Circle(kind == PhysicsObjectKind::Area ? 20.0f : 5.0f));
            w.SetTransform(id, At(at));
            if (kind == PhysicsObjectKind::Area) w.SetCollisionLayer(id, CollisionLayerBit(2)); // areas see only bodies
            n[id.index] = name;
            if (kind == PhysicsObjectKind::Area)
                w.SetOverlapHandler(id, [&](const AreaOverlapEvent& e) {
                    const std::string line = std::string(e.entered ? "+" : "-") + n[e.area.index] + ":" + n[e.other.index];
                    events.push_back(line);
                    if (line == c.killer && !killed) {
                        killed = true;
                        w.DestroyObject(creature);
                    }
                });
            return id;
        };
        const auto e = make("e", PhysicsObjectKind::Area, {0, 0});
        make("a", PhysicsObjectKind::Area, {0, 0});
        make("b", PhysicsObjectKind::Area, {5, 0});
        const auto cArea = make("c", PhysicsObjectKind::Area, {400, 0});
        const auto dArea = make("d", PhysicsObjectKind::Area, {400, 0});
        creature = make("creature", PhysicsObjectKind::KinematicBody, {0, 0});
        w.BeginStep();
        w.EndStep();
        ASSERT_EQ(events, (Log{"+e:creature", "+a:creature", "+b:creature"}));
        events.clear();
        w.BeginStep();
        w.SetTransform(e, At({400, 300}));
        w.SetTransform(cArea, At({0, 0}));
        w.SetTransform(dArea, At({0, 0}));
        if (!*c.killer) {
            w.DestroyObject(creature);
            EXPECT_EQ(events, c.expected) << "at once";
            events.clear();
        }
        w.EndStep();
        EXPECT_EQ(events, *c.killer ? c.expected : Log{});
        events.clear();
        w.BeginStep();
        w.EndStep();
        EXPECT_EQ(events, Log{}) << "nothing names it afterwards";
        EXPECT_FALSE(w.IsAlive(creature));
    }
}

TEST_F(World, DestroyedOutsideAStepReportsItsExit) {
    const auto area = Make("area", PhysicsObjectKind::Area, Shape2D::Circle(20), {0, 0});
    const auto body = Make("body", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {0, 0});
    Step();
    log.clear();
    world.DestroyObject(body); // between steps: reported at once, while its owner still exists
    EXPECT_EQ(log, Log{"-area:body"});
    std::vector<PhysicsQueryHit> hits;
    world.QueryPoint({0, 0}, {}, hits);
    EXPECT_TRUE(hits.empty()) << "gone from queries at once";
    EXPECT_EQ(Step(), Log{});
    world.DestroyObject(area);
    EXPECT_EQ(Step(), Log{});
}

// A body destroyed between steps frees its slot at once; whatever takes the slot next is a new
// object: the old id stays dead, and the areas hear only of the newcomer, once.
TEST_F(World, ASlotFreedBetweenStepsIsReusedAsANewObject) {
    const auto area = Make("area", PhysicsObjectKind::Area, Shape2D::Circle(20), {0, 0});
    const auto first = Make("first", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {0, 0});
    Step();
    log.clear();
    world.DestroyObject(first);
    EXPECT_EQ(log, Log{"-area:first"});
    const auto second = Make("second", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {0, 0});
    EXPECT_EQ(second.index, first.index) << "the freed slot is reused before the next step";
    EXPECT_FALSE(world.IsAlive(first)) << "the old id does not come back to life";
    EXPECT_TRUE(world.IsAlive(second));
    world.SetCollisionLayer(first, 4); // changes nothing: a stale id
    EXPECT_EQ(world.GetCollisionLayer(second), 1u);
    EXPECT_EQ(Step(), Log{"+area:second"});
    EXPECT_EQ(Step(), Log{});
    // Destroyed inside a step, a slot waits for the step's end.
    world.SetOverlapHandler(area, [&](const AreaOverlapEvent& e) {
        log.push_back(std::string(e.entered ? "+" : "-") + names[e.area.index] + ":" + names[e.other.index]);
        if (e.entered) {
            world.DestroyObject(e.other);
            const auto inside = world.CreateObject(PhysicsObjectKind::KinematicBody);
            EXPECT_NE(inside.index, e.other.index) << "not reused inside the step that destroyed it";
            world.DestroyObject(inside);
        }
    });
    world.SetTransform(second, At({500, 0}));
    EXPECT_EQ(Step(), Log{"-area:second"});
    const auto third = Make("third", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {0, 0});
    EXPECT_EQ(Step(), (Log{"+area:third", "-area:third"}));
    EXPECT_FALSE(world.IsAlive(third));
    EXPECT_EQ(Step(), Log{});
}

TEST_F(World, OwnerFreedWithoutLeavingIsDropped) {
    auto owner = std::make_unique<Object>();
    const auto area = Make("area", PhysicsObjectKind::Area, Shape2D::Circle(20), {0, 0});
    const auto body = world.CreateObject(PhysicsObjectKind::KinematicBody, owner.get());
    world.AddShape(body, Shape2D::Circle(5));
    names[body.index] = "body";
    std::vector<Object*> owners;
    world.SetOverlapHandler(area, [&](const AreaOverlapEvent& e) { owners.push_back(e.otherOwner); });
    Step();
    EXPECT_EQ(owners, std::vector<Object*>{owner.get()});
    Object* const owner0 = owner.get();
    owner.reset();
    Step();
    EXPECT_EQ(owners, (std::vector<Object*>{owner0, nullptr})) << "the exit names no freed object";
    EXPECT_FALSE(world.IsAlive(body));
}

TEST_F(World, EventOrderIsExitsThenEntriesByCreation) {
    const auto a1 = Make("a1", PhysicsObjectKind::Area, Shape2D::Circle(20), {0, 0});
    const auto a2 = Make("a2", PhysicsObjectKind::Area, Shape2D::Circle(20), {1000, 0});
    const auto b1 = Make("b1", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {1000, 0});
    const auto b2 = Make("b2", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {0, 0});
    EXPECT_EQ(Step(), (Log{"+a1:b2", "+a2:b1"}));
    world.SetTransform(b1, At({0, 0}));
    world.SetTransform(b2, At({1000, 0}));
    EXPECT_EQ(Step(), (Log{"-a1:b2", "-a2:b1", "+a1:b1", "+a2:b2"}));
    (void)a1;
    (void)a2;
}

TEST_F(World, Queries) {
    const auto bodyA = Make("a", PhysicsObjectKind::KinematicBody, Shape2D::Circle(10), {0, 0}, CollisionLayerBit(1));
    const auto bodyB = Make("b", PhysicsObjectKind::StaticBody, Shape2D::Rectangle({20, 20}), {100, 0}, CollisionLayerBit(2));
    const auto area = Make("c", PhysicsObjectKind::Area, Shape2D::Circle(10), {200, 0}, CollisionLayerBit(2));
    std::vector<PhysicsQueryHit> hits;
    auto ids = [&] {
        std::vector<PhysicsObjectId> v;
        for (const auto& h : hits) v.push_back(h.object);
        return v;
    };
    world.QueryCircle({50, 0}, 45, {}, hits);
    EXPECT_EQ(ids(), (std::vector<PhysicsObjectId>{bodyA, bodyB}));
    world.QueryCircle({50, 0}, 45, {.mask = CollisionLayerBit(2)}, hits);
    EXPECT_EQ(ids(), std::vector<PhysicsObjectId>{bodyB});
    world.QueryRect(Rect2(95, -5, 200, 10), {.mask = 0xffffffffu, .bodies = true, .areas = true}, hits);
    EXPECT_EQ(ids(), (std::vector<PhysicsObjectId>{bodyB, area}));
    world.QueryPoint({0, 9}, {}, hits);
    EXPECT_EQ(ids(), std::vector<PhysicsObjectId>{bodyA});

    PhysicsRayHit ray;
    ASSERT_TRUE(world.RayCast({-100, 0}, {300, 0}, {}, &ray));
    EXPECT_EQ(ray.object, bodyA);
    EXPECT_TRUE(ray.position.IsEqualApprox({-10, 0}, 1e-3f));
    ASSERT_TRUE(world.RayCast({-100, 0}, {300, 0}, {.mask = 0xffffffffu, .bodies = true, .areas = false, .exclude = bodyA}, &ray));
    EXPECT_EQ(ray.object, bodyB);
    EXPECT_TRUE(ray.normal.IsEqualApprox({-1, 0}));
    EXPECT_FALSE(world.RayCast({-100, 50}, {300, 50}, {}, &ray));
}

TEST_F(World, PickingOrderAndHover) {
    const auto low = Make("low", PhysicsObjectKind::Area, Shape2D::Circle(20), {0, 0});
    const auto high = Make("high", PhysicsObjectKind::Area, Shape2D::Circle(20), {10, 0});
    const auto later = Make("later", PhysicsObjectKind::Area, Shape2D::Circle(20), {5, 0});
    const auto deaf = Make("deaf", PhysicsObjectKind::Area, Shape2D::Circle(20), {5, 0});
    for (auto id : {low, high, later}) {
        world.SetInputPickable(id, true);
        world.SetPickHandler(id, [this, id](const PickEvent& e) {
            const char* kind = e.kind == PickEventKind::MouseEntered ? "enter" : e.kind == PickEventKind::MouseExited ? "exit" : "input";
            log.push_back(std::string(kind) + ":" + names[id.index]);
        });
    }
    world.SetPickPriority(high, 5);
    (void)deaf;
    std::vector<PhysicsObjectId> under;
    world.PickPoint({5, 0}, under);
    EXPECT_EQ(under, (std::vector<PhysicsObjectId>{high, later, low}));

    log.clear();
    world.HandlePointerEvent({PointerEventKind::Motion, {5, 0}});
    EXPECT_EQ(log, (Log{"enter:high", "enter:later", "enter:low", "input:high", "input:later", "input:low"}));
    log.clear();
    world.HandlePointerEvent({PointerEventKind::Motion, {-15, 0}}); // only "low" is still under it
    EXPECT_EQ(log, (Log{"exit:high", "exit:later", "input:low"}));
    log.clear();
    // A filter (the paused tree) keeps some out; they get their exit on the next motion.
    world.HandlePointerEvent({PointerEventKind::Button, {5, 0}, 1, true}, [&](PhysicsObjectId id) { return id != low; });
    EXPECT_EQ(log, (Log{"input:high", "input:later"}));
    log.clear();
    world.SetPickingEnabled(false);
    EXPECT_EQ(log, Log{"exit:low"});
    world.HandlePointerEvent({PointerEventKind::Motion, {5, 0}});
    world.PickPoint({5, 0}, under);
    EXPECT_TRUE(under.empty());
    EXPECT_EQ(log, Log{"exit:low"});
}

TEST(WorldDeterminism, ASeededRunRepeatsExactly) {
    auto run = [] {
        PhysicsWorld2D world;
        std::mt19937 rng(99);
        std::uniform_real_distribution<float> pos(-400.0f, 400.0f);
        std::vector<PhysicsObjectId> bodies, areas;
        std::string trace;
        const auto wall = world.CreateObject(PhysicsObjectKind::StaticBody);
        world.AddShape(wall, Shape2D::Circle(60));
        world.SetCollisionLayer(wall, CollisionLayerBit(2));
        for (int i = 0; i < 40; ++i) {
            const auto a = world.CreateObject(PhysicsObjectKind::Area);
            world.AddShape(a, i % 2 ? Shape2D::Circle(30) : Shape2D::Rectangle({50, 20}));
            world.SetTransform(a, Transform2D::FromParts({pos(rng), pos(rng)}, pos(rng), {1, 1}));
            world.SetOverlapHandler(a, [&trace, &world](const AreaOverlapEvent& e) {
                trace += (e.entered ? "+" : "-") + std::to_string(e.area.index) + ":" + std::to_string(e.other.index) + " ";
                if (e.entered && e.other.index % 7 == 0) world.DestroyObject(e.other);
            });
            areas.push_back(a);
        }
        for (int i = 0; i < 200; ++i) {
            const auto b = world.CreateObject(PhysicsObjectKind::KinematicBody);
            world.AddShape(b, Shape2D::Rectangle({12, 12}));
            world.SetTransform(b, Transform2D::FromParts({pos(rng), pos(rng)}, 0, {1, 1}));
            world.SetCollisionMask(b, CollisionLayerBit(1) | CollisionLayerBit(2));
            bodies.push_back(b);
        }
        for (int step = 0; step < 60; ++step) {
            world.BeginStep();
            KinematicCollision2D hit;
            for (auto b : bodies)
                if (world.IsAlive(b) && world.MoveAndCollide(b, -world.GetTransform(b).origin.Normalized() * 6.0f, &hit))
                    trace += "c" + std::to_string(hit.collider.index) + " ";
            world.EndStep();
        }
        for (auto b : bodies)
            if (world.IsAlive(b)) {
                const Vector2 p = world.GetTransform(b).origin;
                trace += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
            }
        return trace;
    };
    const std::string first = run();
    EXPECT_GT(first.size(), 2000u);
    EXPECT_EQ(run(), first);
}
