/*
 * Drives PhysicsWorld2D through small hand-built scenes and long seeded random ones, and checks
 * where bodies stop, which areas hear of entries and exits, and what queries and picking return.
 * The tests of area reports turn an entry into a line such as "+area:body" and an exit into
 * "-area:body", then compare whole lists, so a missing, repeated or misplaced report fails.
 * Reports of ordinary changes come out of EndStep, while destroying an object sends its exits
 * during the DestroyObject call itself. The randomized tests at the end compare the world with a
 * separate model, with a second run, or with another of its own modes, and demand a minimum of
 * activity so that an empty scene cannot pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "Engine/Physics/PhysicsWorld2D.h"
#include "ShapeTestSupport.h"

using namespace Engine;

namespace {
using ShapeTestSupport::At;

// GoogleTest builds a new instance for each TEST_F, so slots, names and log start empty every time
// and no test can depend on objects left by another.
class World : public ::testing::Test {
protected:
    PhysicsWorld2D world{64.0f};
    // Keyed by slot index alone, not by the whole id, so Make overwrites the old name when a freed
    // slot is reused. Handlers look the name up when a report arrives: an exit delivered after the
    // slot was renamed would be logged under the newcomer's name.
    std::map<std::uint32_t, std::string> names;
    // Handlers append here whenever a report comes, also between steps. Step empties it at its
    // start, but a test that checks an immediate report has to clear it by hand first.
    std::vector<std::string> log;

    // Places an object with one shape, at index 0, without rotation or scale. With the default
    // layer and mask of 1, an area made here detects every other default object, areas included,
    // so tests that want areas to ignore each other pass another layer. Areas get the logging
    // handler at once; a test may replace it later with its own.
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
    // The handler captures the fixture and the names are read at report time, so renaming a slot
    // changes how later reports about it are written.
    void Listen(PhysicsObjectId area) {
        world.SetOverlapHandler(area, [this](const AreaOverlapEvent& e) {
            log.push_back(std::string(e.entered ? "+" : "-") + names[e.area.index] + ":" + names[e.other.index]);
        });
    }
    // Runs one step in which nothing moves, so what it returns comes from changes made since the
    // previous step. Reports logged between steps are lost here unless the test reads them first.
    // The result is a copy and stays valid when the log changes later.
    std::vector<std::string> Step() {
        log.clear();
        world.BeginStep();
        world.EndStep();
        return log;
    }
    using Log = std::vector<std::string>;
};
} // namespace

// Each row sends one mover against the same box and checks the stop position, the normal and the
// split of the motion, then pushes the body a second time from where it stopped.
TEST_F(World, BodyStopsAtAStaticBoxWithItsNormal) {
    struct Case {
        const char* name;
        Shape2D shape;
        Vector2 from, motion, stop, normal;
    };
    // The box spans -50..50 on both axes; movers stop a safe margin short of it.
    const float m = PhysicsWorld2D::DefaultSafeMargin;
    // In the slanted row the capsule reaches 15 above its centre, so it touches the face y = 50
    // with its centre at y = 65, after 135 of its 200 units upward. Stopping m short leaves (135 -
    // m) / 200 of the motion, and x covers the same share of -20: about 30 - 13.5 = 16.5. In the
    // corner row the centre ends 10 + m from the corner (-50, -50) along the diagonal, which is
    // (10 + m) * sqrt(0.5) on each axis.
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
        // The part travelled and the part left must add up to the request. In the first row that
        // is 140 - m travelled and 160 + m remaining, 300 together.
        EXPECT_TRUE((hit.travel + hit.remainder).IsEqualApprox(c.motion, 1e-3f)) << c.name;
        // Pressing on: stays put and keeps reporting the box (a creature at the objective attacks).
        ASSERT_TRUE(world.MoveAndCollide(body, c.motion * 0.1f, &hit)) << c.name;
        EXPECT_LT(hit.travel.Length(), 1e-3f) << c.name;
        // The next row's body would otherwise share the world with this one, which still rests
        // against the box on a layer that its mask includes.
        world.DestroyObject(body);
    }
}

// All the moves use one body, so each starts where the one before left it; the order of the blocks
// matters.
TEST_F(World, TestOnlyMotionAndExceptions) {
    const auto wall = Make("wall", PhysicsObjectKind::StaticBody, Shape2D::Rectangle({20, 400}), {0, 0});
    const auto body = Make("body", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {-100, 0});
    KinematicCollision2D hit;
    // The last argument asks for a trial: the hit is filled in as for a real move, but the body
    // keeps its place.
    EXPECT_TRUE(world.MoveAndCollide(body, {200, 0}, &hit, true));
    EXPECT_EQ(world.GetTransform(body).origin, Vector2(-100, 0)) << "a test motion must not move";
    // The wall's near face is at x = -10 and the circle's radius is 5, so they touch with the
    // centre at -15: 85 units from -100, less the margin.
    EXPECT_NEAR(hit.travel.x, 85.0f - PhysicsWorld2D::DefaultSafeMargin, 1e-3f);

    world.AddCollisionException(body, wall);
    // With the wall excepted the whole 200 units are covered, from x = -100 to x = 100, which
    // leaves the body on the wall's far side for the next move.
    EXPECT_FALSE(world.MoveAndCollide(body, {200, 0}, &hit));
    EXPECT_EQ(world.GetTransform(body).origin, Vector2(100, 0));
    world.ClearCollisionExceptions(body);
    // Coming back from x = 100 the body meets the right face, so the normal now points along +x.
    // This also shows that clearing the exceptions brought the wall back.
    EXPECT_TRUE(world.MoveAndCollide(body, {-200, 0}, &hit));
    EXPECT_EQ(hit.normal, Vector2(1, 0));
}

TEST_F(World, SlidesAlongAWall) {
    Make("floor", PhysicsObjectKind::StaticBody, Shape2D::Rectangle({1000, 20}), {0, 10}); // top at y = 0
    const auto body = Make("body", PhysicsObjectKind::KinematicBody, Shape2D::Circle(10), {0, -10.5f});
    // The circle starts 0.5 above the floor and asks for 100 units right and 100 down in one
    // second. The downward part ends at the margin above y = 0, the sideways part runs on to x =
    // 100, and the returned velocity has lost its component into the floor: (100, 100) becomes
    // (100, 0).
    const Vector2 v = world.MoveAndSlide(body, {100, 100}, 1.0f);
    EXPECT_TRUE(v.IsEqualApprox({100, 0}, 1e-3f)) << v.x << "," << v.y;
    const Vector2 p = world.GetTransform(body).origin;
    EXPECT_NEAR(p.x, 100.0f, 1e-2f) << "the whole sideways part of the motion is kept";
    EXPECT_NEAR(p.y, -10.0f - PhysicsWorld2D::DefaultSafeMargin, 1e-3f);
    ASSERT_GE(world.GetSlideCollisionCount(body), 1);
    EXPECT_TRUE(world.GetSlideCollision(body, 0).normal.IsEqualApprox({0, -1}, 1e-4f));
}

// The wall has a mask of 0 and still stops bodies, so the mover's mask against the wall's layer is
// what decides. A mover with mask 0 passes through, and one with all bits set is stopped.
TEST_F(World, MasksDecideWhatStopsABody) {
    Make("wall", PhysicsObjectKind::StaticBody, Shape2D::Rectangle({20, 400}), {0, 0}, CollisionLayerBit(2), 0);
    for (const auto& [mask, stops] : std::vector<std::pair<std::uint32_t, bool>>{
             {CollisionLayerBit(2), true}, {CollisionLayerBit(1), false}, {0, false}, {0xffffffffu, true}}) {
        const auto body = Make("body", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {-100, 0}, 1, mask);
        EXPECT_EQ(world.MoveAndCollide(body, {200, 0}), stops) << mask;
        // Needed between rows: the first body stops near x = -15, and the second row's mask looks
        // for layer 1, where that body is. Left in place it would block the second body and the
        // row would fail although the wall let it through.
        world.DestroyObject(body);
    }
}

// Counts the reports over a there-and-back pass, with the step number attached, so that both a
// repeated report and one a step late show up.
TEST_F(World, AreaPassingOverABodyAndBackEntersAndExitsOnce) {
    const auto area = Make("area", PhysicsObjectKind::Area, Shape2D::Rectangle({40, 40}), {-200, 0});
    Make("body", PhysicsObjectKind::KinematicBody, Shape2D::Circle(10), {0, 0});
    std::vector<std::string> all;
    for (int step = 0; step <= 40; ++step) {
        // The half width 20 and the radius 10 make the two overlap while |x| is under 30. On the
        // way out x is -40 at step 8 and -20 at step 9, then 20 at step 11 and 40 at step 12; on
        // the way back it is 20 at step 29 and -40 at step 32. That gives entries at 9 and 29 and
        // exits at 12 and 32. No step lands exactly on 30.
        const float x = step <= 20 ? -200.0f + 20.0f * step : 200.0f - 20.0f * (step - 20);
        world.SetTransform(area, At({x, 0}));
        for (const auto& e : Step()) all.push_back(e + "@" + std::to_string(step));
    }
    EXPECT_EQ(all, (Log{"+area:body@9", "-area:body@12", "+area:body@29", "-area:body@32"}));
}

// The shot goes from x = -500 to x = 500 in one move and is clear of the thin area at both ends,
// so the entry can come only from testing the path and not the end position.
TEST_F(World, FastBodyStillReportsAThinArea) {
    const auto area = Make("area", PhysicsObjectKind::Area, Shape2D::Rectangle({2, 400}), {0, 0});
    const auto shot = Make("shot", PhysicsObjectKind::KinematicBody, Shape2D::Circle(2), {-500, 0});
    world.MoveAndCollide(shot, {1000, 0}); // 60,000 units/s at 60 ticks: far beyond any shot
    EXPECT_EQ(Step(), Log{"+area:shot"});
    std::vector<PhysicsObjectId> inside;
    // For the step of the crossing the shot also counts as overlapping, although it already stands
    // at x = 500.
    world.GetOverlappingBodies(area, inside);
    EXPECT_EQ(inside, std::vector<PhysicsObjectId>{shot});
    // This move runs from 500 to 1500 and does not touch the area, so the pair ends at this step.
    world.MoveAndCollide(shot, {1000, 0});
    EXPECT_EQ(Step(), Log{"-area:shot"});
    // A jump (setting the position) is not a sweep.
    world.SetTransform(shot, At({-500, 0}));
    EXPECT_EQ(Step(), Log{});
}

// The two circles of radius 10 stand 5 apart, so they overlap in every row; what differs is the
// layer, the mask and the monitorable switch alone.
TEST_F(World, LayerAndMaskTable) {
    struct Case {
        PhysicsObjectKind kind;
        std::uint32_t areaMask, otherLayer;
        bool monitorable, seen;
    };
    // An area hears of another object when its mask shares a bit with that object's layer; one
    // shared bit is enough, as in the row where the layer is bit 32 together with 1. Another area
    // must be monitorable as well, which the row with false and matching bits shows.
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
        // The area's own layer is 0 and the other's mask is 0, so the pair can be seen in one
        // direction only, and the reverse check below has to fail in each row.
        const auto area = Make("area", PhysicsObjectKind::Area, Shape2D::Circle(10), {0, 0}, 0, c.areaMask);
        const auto other = Make("other", c.kind, Shape2D::Circle(10), {5, 0}, c.otherLayer, 0);
        world.SetMonitorable(other, c.monitorable);
        Step();
        EXPECT_EQ(world.OverlapsObject(area, other), c.seen) << "case " << i;
        EXPECT_FALSE(world.OverlapsObject(other, area)) << "case " << i << ": the other's mask is empty";
        world.DestroyObject(area);
        world.DestroyObject(other);
        // Both objects were destroyed outside a step, and one more step passes before the next row
        // makes its pair at the same place.
        Step();
    }
    // Layer numbers count from 1 to 32. Numbers outside that range give no bit instead of wrapping
    // round to another layer.
    EXPECT_EQ(CollisionLayerBit(0), 0u);
    EXPECT_EQ(CollisionLayerBit(33), 0u);
}

// The pair overlaps throughout, so each entry or exit below comes from a switch and not from a
// move.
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
    // The exit from switching monitoring off is reported once; a further step with the area still
    // off says nothing.
    EXPECT_EQ(Step(), Log{});
    world.SetMonitoring(area, true); // reports what already overlaps it
    EXPECT_EQ(Step(), Log{"+area:body"});
    // Reports compare the state at one step's end with that at the next, so a switch thrown and
    // taken back in between leaves no trace.
    world.SetShapeDisabled(area, 0, true);
    world.SetShapeDisabled(area, 0, false);
    EXPECT_EQ(Step(), Log{}) << "off and on again between two steps changes nothing";
}

// Both moves are trials, so the body starts from x = 10 each time and only the wall's state
// differs between them. The area around the body is on a layer that the body's mask includes, yet
// the last check expects a free path: areas do not stop bodies.
TEST_F(World, ShapeDisabledDuringAStepWaitsForItsEnd) {
    Make("area", PhysicsObjectKind::Area, Shape2D::Circle(30), {0, 0});
    const auto body = Make("body", PhysicsObjectKind::KinematicBody, Shape2D::Circle(10), {10, 0});
    const auto wall = Make("wall", PhysicsObjectKind::StaticBody, Shape2D::Rectangle({10, 100}), {100, 0});
    Step();
    world.BeginStep();
    // Called between BeginStep and EndStep, where the shape has to stay solid for moves that come
    // later in the same step. Outside a step the switch is in force by the next EndStep.
    world.SetShapeDisabled(wall, 0, true);
    EXPECT_TRUE(world.MoveAndCollide(body, {200, 0}, nullptr, true)) << "still there until the step ends";
    world.EndStep();
    EXPECT_FALSE(world.MoveAndCollide(body, {200, 0}, nullptr, true));
}

// The centres stay 50 apart and the body's radius is 10. Radius 10 reaches 20 together and misses,
// 45 reaches 55 and meets it, 39 reaches 49 and misses again.
TEST_F(World, SizeChangesAreSeenAtTheNextStep) {
    const auto area = Make("area", PhysicsObjectKind::Area, Shape2D::Circle(10), {0, 0});
    Make("body", PhysicsObjectKind::KinematicBody, Shape2D::Circle(10), {50, 0});
    EXPECT_EQ(Step(), Log{});
    world.SetShape(area, 0, Shape2D::Circle(45));
    EXPECT_EQ(Step(), Log{"+area:body"});
    world.SetShape(area, 0, Shape2D::Circle(39));
    EXPECT_EQ(Step(), Log{"-area:body"});
}

// Checks that rotation and a strongly uneven scale are applied together, in the right order, to
// both overlap tests and point queries. The beam is built by hand because Make sets a position
// only.
TEST_F(World, RotatedAndScaledRectangle) {
    // A 2 x 1 beam scaled 133 times along its length and turned a quarter: it reaches from
    // y = -133 to y = 133 and is 1 wide.
    const auto beam = world.CreateObject(PhysicsObjectKind::Area);
    world.AddShape(beam, Shape2D::Rectangle({2, 1}));
    world.SetTransform(beam, At({0, 0}, Pi / 2, {133, 1}));
    names[beam.index] = "beam";
    Listen(beam);
    // The four circles have radius 1 and probe the beam's edges. Near is inside the end at y =
    // 133. Beyond reaches down to 134 and misses by 1. Beside reaches in to x = 1, past the half
    // width of 0.5. Across reaches in to 0.4 and so touches.
    Make("near", PhysicsObjectKind::KinematicBody, Shape2D::Circle(1), {0, 130});
    Make("beyond", PhysicsObjectKind::KinematicBody, Shape2D::Circle(1), {0, 135});
    Make("beside", PhysicsObjectKind::KinematicBody, Shape2D::Circle(1), {2, 0});
    Make("across", PhysicsObjectKind::KinematicBody, Shape2D::Circle(1), {1.4f, -100});
    EXPECT_EQ(Step(), (Log{"+beam:near", "+beam:across"}));
    std::vector<PhysicsQueryHit> hits;
    // Bodies are left out of the filter, so the one hit has to be the beam itself: y = -132 is 1
    // inside its end.
    world.QueryPoint({0, -132}, {.mask = 0xffffffffu, .bodies = false, .areas = true}, hits);
    EXPECT_EQ(hits.size(), 1u);
    // The point is 0.1 outside the half width. The result must also be empty although the vector
    // still held the previous hit, so a query replaces the contents instead of adding to them.
    world.QueryPoint({0.6f, 0}, {.mask = 0xffffffffu, .bodies = false, .areas = true}, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(World, RemovedInsideItsOwnEnteredHandler) {
    // Run under the sanitizer build: nothing may touch the freed slot or handler afterwards.
    const auto mine = Make("mine", PhysicsObjectKind::Area, Shape2D::Circle(20), {0, 0});
    // The beam's layer is outside the mine's mask, so the mine does not hear of it. The beam would
    // detect both the mine and the creature, but it was created after the mine and its turn to
    // report comes later.
    const auto beam = Make("beam", PhysicsObjectKind::Area, Shape2D::Circle(20), {5, 0}, CollisionLayerBit(2));
    const auto body = Make("creature", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {0, 0});
    int mineEntries = 0;
    // The handler is entered again from inside itself: destroying the creature sends the mine its
    // exit before DestroyObject returns. The early return on exits keeps that nested call from
    // destroying anything a second time.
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
    // The pairs the beam was about to be told of must be gone from the world's records too, not
    // merely unreported.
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
    // Each row gives the moment of destruction and the full list of reports expected from the step
    // in which it happens.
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
        // Each row uses a world of its own instead of the fixture's, so slots and creation order
        // are the same in every row.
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
                    // The flag lets the creature be destroyed once at most. Its exits are sent
                    // from within DestroyObject and pass through this same handler, nested in the
                    // report that set it off.
                    if (line == c.killer && !killed) {
                        killed = true;
                        w.DestroyObject(creature);
                    }
                });
            return id;
        };
        // Creation order fixes the expected order of reports: e, a, b, c, d. The creature starts
        // inside the first three, while c and d wait 400 units away.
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
        // Sets up both kinds of change for one step: e leaves the creature, c and d arrive over
        // it, and a and b stay. When the creature is destroyed before the step ends, e still owes
        // it an exit, because e's move has not been evaluated yet.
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
        // An empty further step shows whether a pair or a pending report outlived the creature.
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
    // Read from the log directly, without a Step, because the exit has to be there as soon as
    // DestroyObject returns.
    EXPECT_EQ(log, Log{"-area:body"});
    std::vector<PhysicsQueryHit> hits;
    // The area of radius 20 still covers this point, and the result must nevertheless be empty: a
    // default filter looks for bodies and leaves areas out.
    world.QueryPoint({0, 0}, {}, hits);
    EXPECT_TRUE(hits.empty()) << "gone from queries at once";
    EXPECT_EQ(Step(), Log{});
    world.DestroyObject(area);
    EXPECT_EQ(Step(), Log{});
}

// A body destroyed between steps frees its slot at once; whatever takes the slot next is a new
// object: the old id stays dead, and the areas hear only of the newcomer, once.
TEST_F(World, ASlotFreedBetweenStepsIsReusedAsANewObject) {
    // The area keeps its place throughout while bodies come and go under it, so each report
    // concerns the occupant of a slot.
    const auto area = Make("area", PhysicsObjectKind::Area, Shape2D::Circle(20), {0, 0});
    const auto first = Make("first", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {0, 0});
    Step();
    log.clear();
    world.DestroyObject(first);
    EXPECT_EQ(log, Log{"-area:first"});
    const auto second = Make("second", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {0, 0});
    // The index is the same but the ids differ, which is what lets the world tell a stale id from
    // a live one. Code that keeps only the index, as the names map does, cannot tell them apart.
    EXPECT_EQ(second.index, first.index) << "the freed slot is reused before the next step";
    EXPECT_FALSE(world.IsAlive(first)) << "the old id does not come back to life";
    EXPECT_TRUE(world.IsAlive(second));
    world.SetCollisionLayer(first, 4); // changes nothing: a stale id
    // The write through the stale id must not reach the new object in the same slot, whose layer
    // stays at the 1 that Make gave it.
    EXPECT_EQ(world.GetCollisionLayer(second), 1u);
    EXPECT_EQ(Step(), Log{"+area:second"});
    EXPECT_EQ(Step(), Log{});
    // Destroyed inside a step, a slot waits for the step's end.
    world.SetOverlapHandler(area, [&](const AreaOverlapEvent& e) {
        log.push_back(std::string(e.entered ? "+" : "-") + names[e.area.index] + ":" + names[e.other.index]);
        if (e.entered) {
            world.DestroyObject(e.other);
            // Made while the step is still reporting. If it took the slot just given up, reports
            // still to come for that slot could be mistaken for the new object. It has no shape,
            // so it produces no reports itself.
            const auto inside = world.CreateObject(PhysicsObjectKind::KinematicBody);
            EXPECT_NE(inside.index, e.other.index) << "not reused inside the step that destroyed it";
            world.DestroyObject(inside);
        }
    });
    // The handler acts on entries alone, so moving the second body out logs its exit and destroys
    // nothing.
    world.SetTransform(second, At({500, 0}));
    EXPECT_EQ(Step(), Log{"-area:second"});
    const auto third = Make("third", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {0, 0});
    // Both lines belong to one step: the entry, then the exit sent from within the handler's
    // DestroyObject call.
    EXPECT_EQ(Step(), (Log{"+area:third", "-area:third"}));
    EXPECT_FALSE(world.IsAlive(third));
    EXPECT_EQ(Step(), Log{});
}

// The world is given the owner when the body is created and has to notice by itself that the owner
// is gone, since no one calls DestroyObject here.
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
    // Keeps the address for the comparison below; after the reset the unique_ptr no longer holds
    // it.
    Object* const owner0 = owner.get();
    owner.reset();
    // The step finds the owner gone, reports the body's exit with a null owner and removes the
    // body. A dangling pointer here would reach the handlers of every area it was in.
    Step();
    EXPECT_EQ(owners, (std::vector<Object*>{owner0, nullptr})) << "the exit names no freed object";
    EXPECT_FALSE(world.IsAlive(body));
}

// The callback form: it replaces a handler, hands each report the other's user data while the
// other's owner lives, and none once that owner is gone.
TEST_F(World, OverlapCallbackCarriesUserDataOnlyWhileTheOwnerLives) {
    // The body belongs to an Object whose lifetime the test controls, which is how the user data
    // is made to expire between two reports.
    auto owner = std::make_unique<Object>();
    const auto area = Make("area", PhysicsObjectKind::Area, Shape2D::Circle(20), {0, 0});
    const auto body = world.CreateObject(PhysicsObjectKind::KinematicBody, owner.get());
    world.AddShape(body, Shape2D::Circle(5));
    int tag = 0;
    world.SetUserData(body, &tag);
    EXPECT_EQ(world.GetUserData(body), &tag);
    struct Heard {
        std::vector<std::pair<bool, void*>> events;
    } heard;
    world.SetOverlapCallback(
        area, [](void* self, const AreaOverlapEvent& e) { static_cast<Heard*>(self)->events.push_back({e.entered, e.otherUserData}); },
        &heard);
    Step();
    EXPECT_TRUE(log.empty()) << "the callback replaced the handler";
    owner.reset();
    // The user data is withheld as soon as the owner is destroyed, before a step has removed the
    // body.
    EXPECT_EQ(world.GetUserData(body), nullptr);
    Step();
    EXPECT_EQ(heard.events, (std::vector<std::pair<bool, void*>>{{true, &tag}, {false, nullptr}}));
    // After this the area has no listener at all: the logging handler was replaced earlier and
    // does not come back, so the count of two events must hold when another body enters.
    world.SetOverlapCallback(area, nullptr, nullptr);
    const auto other = Make("other", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {0, 0});
    Step();
    EXPECT_EQ(heard.events.size(), 2u) << "a null callback hears nothing";
    (void)other;
}

// The bodies are placed so that the order of areas and the order of bodies disagree, which shows
// which of them leads.
TEST_F(World, EventOrderIsExitsThenEntriesByCreation) {
    const auto a1 = Make("a1", PhysicsObjectKind::Area, Shape2D::Circle(20), {0, 0});
    const auto a2 = Make("a2", PhysicsObjectKind::Area, Shape2D::Circle(20), {1000, 0});
    const auto b1 = Make("b1", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {1000, 0});
    const auto b2 = Make("b2", PhysicsObjectKind::KinematicBody, Shape2D::Circle(5), {0, 0});
    // The area comes first in the ordering: a1 reports b2 before a2 reports b1, although b1 is the
    // older body.
    EXPECT_EQ(Step(), (Log{"+a1:b2", "+a2:b1"}));
    world.SetTransform(b1, At({0, 0}));
    world.SetTransform(b2, At({1000, 0}));
    // The two bodies have swapped places. Both exits come before both entries, and inside each
    // group the areas go by creation, so an object may leave one area before it is announced in
    // another.
    EXPECT_EQ(Step(), (Log{"-a1:b2", "-a2:b1", "+a1:b1", "+a2:b2"}));
    (void)a1;
    (void)a2;
}

// What an entered handler changes ends the pairs it breaks in that same step, after the step's
// own reports: every exit once, by area creation then object creation; pairs that still overlap
// stay; an exit's handler that breaks more pairs gets their exits in a further round.
TEST(WorldReportRounds, ChangesMadeInsideAnEntryEndTheirPairsInTheSameStep) {
    using Log = std::vector<std::string>;
    // Every row runs the same scene and differs in what the handler does on one entry, that of t
    // into A, and in the exits that follow from it.
    struct Case {
        const char* name;
        std::function<void(PhysicsWorld2D&, const std::map<std::string, PhysicsObjectId>&)> onEntry; // on +A:t
        const char* chainOn; // an exit whose handler switches C's monitoring off ("" = none)
        Log expected; // after the step's own entries
    };
    // The step's own entries are settled before the handlers run. In the first row B stops
    // monitoring while A's entry is reported, yet B still gets "+B:t" and then "-B:t" with its
    // other exits. In the last row "-A:q" switches C off: "-C:q" already belongs to the running
    // round, and the next round adds p, r and t without repeating q.
    const std::vector<Case> cases = {
        {"an area stops monitoring", [](auto& w, auto& ids) { w.SetMonitoring(ids.at("B"), false); }, "",
         {"-B:p", "-B:q", "-B:r", "-B:t"}},
        {"a body thrown far", [](auto& w, auto& ids) { w.SetTransform(ids.at("q"), At({500, 0})); }, "", {"-A:q", "-B:q", "-C:q"}},
        {"a body nudged, still inside", [](auto& w, auto& ids) { w.SetTransform(ids.at("q"), At({8, 0})); }, "", {}},
        {"a body's shape switched off", [](auto& w, auto& ids) { w.SetShapeDisabled(ids.at("r"), 0, true); }, "",
         {"-A:r", "-B:r", "-C:r"}},
        {"an area's mask misses the bodies", [](auto& w, auto& ids) { w.SetCollisionMask(ids.at("C"), 4); }, "",
         {"-C:p", "-C:q", "-C:r", "-C:t"}},
        {"the hearing area moves away", [](auto& w, auto& ids) { w.SetTransform(ids.at("A"), At({0, 200})); }, "",
         {"-A:p", "-A:q", "-A:r", "-A:t"}},
        {"an exit's handler breaks more", [](auto& w, auto& ids) { w.SetTransform(ids.at("q"), At({500, 0})); }, "-A:q",
         {"-A:q", "-B:q", "-C:q", "-C:p", "-C:r", "-C:t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld2D w(64.0f);
        std::map<std::string, PhysicsObjectId> ids;
        std::map<std::uint32_t, std::string> names;
        Log events;
        const auto make = [&](const std::string& name, PhysicsObjectKind kind, Vector2 at) {
            const PhysicsObjectId id = w.CreateObject(kind);
            const bool area = kind == PhysicsObjectKind::Area;
            w.AddShape(id, Shape2D::Circle(area ? 30.0f : 5.0f));
            w.SetTransform(id, At(at));
            if (area) w.SetCollisionLayer(id, CollisionLayerBit(2)); // the areas see only the bodies
            ids[name] = id;
            names[id.index] = name;
            if (area)
                w.SetOverlapHandler(id, [&](const AreaOverlapEvent& e) {
                    const std::string line = std::string(e.entered ? "+" : "-") + names[e.area.index] + ":" + names[e.other.index];
                    events.push_back(line);
                    // This entry happens once per row, since t is made after the first step and
                    // never comes back. The change is thus made while the entries of B and C into
                    // t's report list are still waiting.
                    if (line == "+A:t") c.onEntry(w, ids);
                    if (line == c.chainOn) w.SetMonitoring(ids.at("C"), false);
                });
        };
        for (const char* a : {"A", "B", "C"}) make(a, PhysicsObjectKind::Area, {0, 0});
        make("p", PhysicsObjectKind::KinematicBody, {0, 0});
        make("q", PhysicsObjectKind::KinematicBody, {5, 0});
        make("r", PhysicsObjectKind::KinematicBody, {-5, 0});
        w.BeginStep();
        w.EndStep();
        ASSERT_EQ(events, (Log{"+A:p", "+A:q", "+A:r", "+B:p", "+B:q", "+B:r", "+C:p", "+C:q", "+C:r"}));
        events.clear();
        // Joins after the first step so that the next one has exactly one new body and three
        // entries, one for each area, with A's first.
        make("t", PhysicsObjectKind::KinematicBody, {0, 5});
        w.BeginStep();
        w.EndStep();
        // The three entries are the same in every row. What the handler caused is appended after
        // them, so an exit slipped in between entries fails the comparison.
        Log expected{"+A:t", "+B:t", "+C:t"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(events, expected);
        events.clear();
        w.BeginStep();
        w.EndStep();
        EXPECT_EQ(events, Log{}) << "nothing more the next step";
    }
}

// The three objects stand in a row at x = 0, 100 and 200, a body, a body and an area, so the reach
// of a query and its filter can be checked separately.
TEST_F(World, Queries) {
    const auto bodyA = Make("a", PhysicsObjectKind::KinematicBody, Shape2D::Circle(10), {0, 0}, CollisionLayerBit(1));
    const auto bodyB = Make("b", PhysicsObjectKind::StaticBody, Shape2D::Rectangle({20, 20}), {100, 0}, CollisionLayerBit(2));
    const auto area = Make("c", PhysicsObjectKind::Area, Shape2D::Circle(10), {200, 0}, CollisionLayerBit(2));
    std::vector<PhysicsQueryHit> hits;
    // Reads the shared hit list at the time of the call, so it has to follow the query whose
    // result it is to show.
    auto ids = [&] {
        std::vector<PhysicsObjectId> v;
        for (const auto& h : hits) v.push_back(h.object);
        return v;
    };
    // The circle spans x = 5 to 95. It reaches into a, which ends at 10, and into b, which begins
    // at 90. The default filter also accepts b's layer 2.
    world.QueryCircle({50, 0}, 45, {}, hits);
    EXPECT_EQ(ids(), (std::vector<PhysicsObjectId>{bodyA, bodyB}));
    world.QueryCircle({50, 0}, 45, {.mask = CollisionLayerBit(2)}, hits);
    EXPECT_EQ(ids(), std::vector<PhysicsObjectId>{bodyB});
    // The rectangle runs from x = 95 to 295, so it catches b and the area but not a. Areas have to
    // be asked for in the filter.
    world.QueryRect(Rect2(95, -5, 200, 10), {.mask = 0xffffffffu, .bodies = true, .areas = true}, hits);
    EXPECT_EQ(ids(), (std::vector<PhysicsObjectId>{bodyB, area}));
    world.QueryPoint({0, 9}, {}, hits);
    EXPECT_EQ(ids(), std::vector<PhysicsObjectId>{bodyA});

    PhysicsRayHit ray;
    ASSERT_TRUE(world.RayCast({-100, 0}, {300, 0}, {}, &ray));
    EXPECT_EQ(ray.object, bodyA);
    EXPECT_TRUE(ray.position.IsEqualApprox({-10, 0}, 1e-3f));
    // Excluding the nearest body makes the same ray report the one behind it, on its left face, so
    // the normal points back along the ray.
    ASSERT_TRUE(world.RayCast({-100, 0}, {300, 0}, {.mask = 0xffffffffu, .bodies = true, .areas = false, .exclude = bodyA}, &ray));
    EXPECT_EQ(ray.object, bodyB);
    EXPECT_TRUE(ray.normal.IsEqualApprox({-1, 0}));
    // At y = 50 the ray passes clear of every shape, none of which reaches further than 10 from
    // the axis.
    EXPECT_FALSE(world.RayCast({-100, 50}, {300, 50}, {}, &ray));
}

// The four circles all cover the point (5, 0). The one named deaf is never made pickable, so it
// must not turn up in any list or event.
TEST_F(World, PickingOrderAndHover) {
    const auto low = Make("low", PhysicsObjectKind::Area, Shape2D::Circle(20), {0, 0});
    const auto high = Make("high", PhysicsObjectKind::Area, Shape2D::Circle(20), {10, 0});
    const auto later = Make("later", PhysicsObjectKind::Area, Shape2D::Circle(20), {5, 0});
    const auto deaf = Make("deaf", PhysicsObjectKind::Area, Shape2D::Circle(20), {5, 0});
    for (auto id : {low, high, later}) {
        world.SetInputPickable(id, true);
        // The handler keeps its own copy of the id, because the loop variable is gone by the time
        // a pointer event arrives.
        world.SetPickHandler(id, [this, id](const PickEvent& e) {
            const char* kind = e.kind == PickEventKind::MouseEntered ? "enter" : e.kind == PickEventKind::MouseExited ? "exit" : "input";
            log.push_back(std::string(kind) + ":" + names[id.index]);
        });
    }
    world.SetPickPriority(high, 5);
    (void)deaf;
    std::vector<PhysicsObjectId> under;
    world.PickPoint({5, 0}, under);
    // The higher priority comes first although it is not the newest. Between equal priorities the
    // later created object wins, so later stands before low.
    EXPECT_EQ(under, (std::vector<PhysicsObjectId>{high, later, low}));

    log.clear();
    world.HandlePointerEvent({PointerEventKind::Motion, {5, 0}});
    EXPECT_EQ(log, (Log{"enter:high", "enter:later", "enter:low", "input:high", "input:later", "input:low"}));
    log.clear();
    // The pointer is 25 from high's centre and exactly 20 from that of later, whose radius is 20;
    // a point on the very edge does not count as inside. Low was under the pointer before, so it
    // gets its input without a second enter.
    world.HandlePointerEvent({PointerEventKind::Motion, {-15, 0}}); // only "low" is still under it
    EXPECT_EQ(log, (Log{"exit:high", "exit:later", "input:low"}));
    log.clear();
    // A filter (the paused tree) keeps some out; they get their exit on the next motion.
    world.HandlePointerEvent({PointerEventKind::Button, {5, 0}, 1, true}, [&](PhysicsObjectId id) { return id != low; });
    // A button event sends input but does not touch the hover state: high and later are under the
    // pointer again and get no enter, and low is filtered out and gets no exit.
    EXPECT_EQ(log, (Log{"input:high", "input:later"}));
    log.clear();
    // Switching picking off sends the outstanding exits at once. Only low was still hovered, since
    // the last motion had left the other two.
    world.SetPickingEnabled(false);
    EXPECT_EQ(log, Log{"exit:low"});
    world.HandlePointerEvent({PointerEventKind::Motion, {5, 0}});
    world.PickPoint({5, 0}, under);
    EXPECT_TRUE(under.empty());
    // The log was not cleared after the switch, so the same single line shows that the motion
    // event in between was ignored.
    EXPECT_EQ(log, Log{"exit:low"});
}

// A blast over a full field (one wide area meeting thousands of creatures, who then die) leaves
// no room for its pairs behind once a few hundred quiet steps have passed, and what remains is
// still reported as before.
TEST_F(World, ABlastOverACrowdThatDiedLeavesNoRoomForItsPairsBehind) {
    // Lists this big are mapped blocks of their own: they count apart from the heap's chunks.
    const auto inUse = [] {
        // Adds the heap's used bytes and the bytes in separately mapped blocks, because a long
        // list can lie in either.
        const struct mallinfo2 m = mallinfo2();
        return std::size_t(m.uordblks + m.hblkhd);
    };
    const auto sensor = Make("sensor", PhysicsObjectKind::Area, Shape2D::Circle(30), {-500, -500});
    std::vector<PhysicsObjectId> crowd;
    for (int i = 0; i < 3; ++i) Make("near" + std::to_string(i), PhysicsObjectKind::KinematicBody, Shape2D::Circle(4), {-500.0f + 10 * i, -500});
    // A grid of 100 columns and 80 rows, 20 apart, from (0, 0) to (1980, 1580). These bodies are
    // made without Make, so they add nothing to the names map and its memory.
    for (int i = 0; i < 8000; ++i) {
        const PhysicsObjectId body = world.CreateObject(PhysicsObjectKind::KinematicBody);
        world.AddShape(body, Shape2D::Circle(4));
        world.SetTransform(body, At({float(i % 100) * 20.0f, float(i / 100) * 20.0f}));
        crowd.push_back(body);
    }
    EXPECT_EQ(Step(), (Log{"+sensor:near0", "+sensor:near1", "+sensor:near2"}));
    // The rectangle is centred on the crowd and covers x from -110 to 2090 and y from -110 to
    // 1690, which leaves the sensor at (-500, -500) outside. It has no handler, so the log stays
    // empty. The area is left alive, and the caller decides when to destroy it.
    const auto blast = [&] {
        const PhysicsObjectId area = world.CreateObject(PhysicsObjectKind::Area);
        world.AddShape(area, Shape2D::Rectangle({2200, 1800})); // the crowd's field, not the sensor
        world.SetTransform(area, At({990, 790}));
        Step();
        return area;
    };
    const PhysicsObjectId first = blast();
    // The 8,000 pairs of the blast and the sensor's 3.
    EXPECT_EQ(world.GetOverlapPairCount(), 8003u);
    world.DestroyObject(first);
    // The crowd goes before the first measurement, so the difference to the second one is room
    // still held and not the bodies themselves.
    for (const PhysicsObjectId body : crowd) world.DestroyObject(body);
    Step();
    const std::size_t atBurst = inUse();
    // Two windows of the world's watch: the one the blast was seen in, and a quiet one.
    for (int step = 0; step < 1201; ++step) EXPECT_EQ(Step(), Log{}) << step;
    const std::size_t quiet = inUse();
    // The pair lists (24 bytes a pair) had room for the blast's 8,000 pairs, the search's
    // lists for its 8,000 bodies: well over 400 kB. (Under a sanitizer's own allocator the C
    // library's heap figures stay at zero: only the reports below are checked there.)
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_GT(atBurst, quiet + 400'000) << "still held: " << atBurst << " against " << quiet;
#else
    (void)atBurst;
    (void)quiet;
#endif

    EXPECT_EQ(world.GetOverlapPairCount(), 3u);
    // A move of 100 units takes the sensor out of reach of all three bodies, which are met within
    // 34, and the move back brings them in again. This shows that the surviving pairs are still
    // known after the lists gave up their room.
    world.SetTransform(sensor, At({-500, -400}));
    EXPECT_EQ(Step(), (Log{"-sensor:near0", "-sensor:near1", "-sensor:near2"}));
    world.SetTransform(sensor, At({-500, -500}));
    EXPECT_EQ(Step(), (Log{"+sensor:near0", "+sensor:near1", "+sensor:near2"}));
    // The next wave fills the field and meets the next blast: the lists grow again.
    for (int i = 0; i < 2000; ++i) {
        const PhysicsObjectId body = world.CreateObject(PhysicsObjectKind::KinematicBody);
        world.AddShape(body, Shape2D::Circle(4));
        world.SetTransform(body, At({float(i % 50) * 40.0f, float(i / 50) * 40.0f}));
    }
    EXPECT_EQ(Step(), Log{});
    blast();
    // Another 2,000 pairs and the sensor's 3, so the world still counts correctly when the lists
    // have to grow from their reduced size. The field is 50 columns by 40 rows, again inside the
    // blast's rectangle.
    EXPECT_EQ(world.GetOverlapPairCount(), 2003u);
}

TEST(WorldDeterminism, ASeededRunRepeatsExactly) {
    // Builds the whole scene from one fixed seed and writes down everything observable. The world
    // and the generator are local, so a second call shares nothing with the first. The runs are
    // compared with each other and not with a stored text.
    auto run = [] {
        PhysicsWorld2D world;
        std::mt19937 rng(99);
        std::uniform_real_distribution<float> pos(-400.0f, 400.0f);
        std::vector<PhysicsObjectId> bodies, areas;
        std::string trace;
        const auto wall = world.CreateObject(PhysicsObjectKind::StaticBody);
        world.AddShape(wall, Shape2D::Circle(60));
        // The wall is on layer 2 while the bodies stay on the default layer. Their mask includes
        // bits 1 and 2, so they run into each other as well as into the wall.
        world.SetCollisionLayer(wall, CollisionLayerBit(2));
        for (int i = 0; i < 40; ++i) {
            const auto a = world.CreateObject(PhysicsObjectKind::Area);
            world.AddShape(a, i % 2 ? Shape2D::Circle(30) : Shape2D::Rectangle({50, 20}));
            // The angle comes from the same wide range as the position; as an angle it simply
            // wraps round to some orientation.
            world.SetTransform(a, Transform2D::FromParts({pos(rng), pos(rng)}, pos(rng), {1, 1}));
            world.SetOverlapHandler(a, [&trace, &world](const AreaOverlapEvent& e) {
                trace += (e.entered ? "+" : "-") + std::to_string(e.area.index) + ":" + std::to_string(e.other.index) + " ";
                // Destroys some arrivals from inside the handler, so the repeatability check also
                // covers nested exits and the freeing of slots. The choice depends on the slot
                // index, hence a difference in slot reuse would change the trace as well.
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
            // Every body is pushed 6 units a step towards the centre, where the wall stands, which
            // forces a steady supply of contacts. The list keeps the ids of destroyed bodies, so
            // each one is checked before use.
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
    // Two empty traces would be equal too; the length shows that something happened.
    EXPECT_GT(first.size(), 2000u);
    EXPECT_EQ(run(), first);
}

// Wide areas (pits hundreds of units across, long cones and beams) and narrow ones over a packed,
// moving crowd, with bodies made and destroyed between steps and switches thrown: every step's
// entered and exited reports, in order, are those of testing every area against every object.
TEST(WorldAgainstBruteForce, WideAndNarrowAreasOverAPackedCrowd) {
    PhysicsWorld2D world{64.0f};
    std::mt19937 rng(2027);
    const auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const auto chance = [&](float p) { return uniform(0.0f, 1.0f) < p; };

    // The test's own record of an object, kept in step with the world by hand. Every change made
    // to the world below has to be made here as well, or the two sides stop describing the same
    // scene.
    struct Obj {
        PhysicsObjectId id;
        PhysicsObjectKind kind;
        Transform2D xform;
        std::vector<Shape2D> shapes;
        std::vector<Transform2D> locals;
        std::vector<bool> disabled;
        std::vector<ConvexShape2D> world; // as the world computes them
        std::uint32_t layer = 1, mask = 1;
        bool monitoring = true, monitorable = true;
        // The path covered in this step, empty for a still or teleported object. It has to be
        // cleared after each step, or the model would sweep the object again in the next one.
        Vector2 motion; // swept this step
        bool alive = true;
    };
    // Entries are marked dead but not erased, so a position in this list names one object for the
    // whole test, even when its slot is reused.
    std::vector<Obj> objs; // in creation order
    const auto reshape = [](Obj& o) {
        for (std::size_t i = 0; i < o.shapes.size(); ++i) o.shapes[i].ToWorld(o.xform * o.locals[i], o.world[i]);
    };
    // Puts the object down without a path: world and model both treat it as a jump, so what lies
    // between the old and the new place is not met.
    const auto place = [&](Obj& o, const Transform2D& xf) {
        o.xform = xf;
        o.motion = {};
        world.SetTransform(o.id, xf);
        reshape(o);
    };
    const auto make = [&](PhysicsObjectKind kind, std::vector<Shape2D> shapes, const Transform2D& xf, std::uint32_t layer,
                          std::uint32_t mask) -> Obj& {
        // The record is filled first and moved into the list before it is placed. The returned
        // reference points into that list, so the next call may invalidate it.
        Obj o;
        o.kind = kind;
        o.id = world.CreateObject(kind);
        o.shapes = std::move(shapes);
        for (std::size_t i = 0; i < o.shapes.size(); ++i) {
            // The first shape sits at the object's origin and is on. Further ones are shifted and
            // turned, and about half start switched off, so that the switches later on have
            // something to turn on.
            const Transform2D local = i == 0 ? Transform2D{} : At({uniform(-20, 20), uniform(-20, 20)}, uniform(-3, 3));
            const bool off = i > 0 && chance(0.5f);
            world.AddShape(o.id, o.shapes[i], local, off);
            o.locals.push_back(local);
            o.disabled.push_back(off);
        }
        o.world.resize(o.shapes.size());
        o.layer = layer;
        o.mask = mask;
        world.SetCollisionLayer(o.id, layer);
        world.SetCollisionMask(o.id, mask);
        objs.push_back(std::move(o));
        place(objs.back(), xf);
        return objs.back();
    };
    const auto crowdShape = [&]() {
        const int kind = static_cast<int>(uniform(0, 3));
        if (kind == 0) return Shape2D::Circle(uniform(6, 24));
        if (kind == 1) return Shape2D::Rectangle({uniform(10, 40), uniform(10, 40)});
        return Shape2D::Capsule(uniform(5, 12), uniform(24, 48));
    };
    // Half the crowd stands upright (a creature's box: the cones' and beams' verdicts made from
    // their edges once per search are for those).
    const auto crowdAt = [&]() { return At({uniform(-450, 450), uniform(-450, 450)}, chance(0.5f) ? 0.0f : uniform(-3.2f, 3.2f)); };
    const auto makeBody = [&]() {
        std::vector<Shape2D> shapes{crowdShape()};
        if (chance(0.15f)) shapes.push_back(crowdShape());
        // The mask of 0 is what keeps the model simple: nothing stops these bodies, so a move
        // covers its whole motion and the model can add it without working out collisions.
        make(PhysicsObjectKind::KinematicBody, shapes, crowdAt(), chance(0.2f) ? 2u : 1u, 0u);
    };

    const Vector2 cone[] = {{0, 0}, {30, -9}, {30, 9}};
    const Vector2 wedge[] = {{-20, -10}, {25, -30}, {40, 0}, {25, 30}, {-20, 10}};
    // Goes round six shapes, so the 18 areas made below hold three of each. The second value is a
    // scale: the cone is 30 long and at scale 20 reaches 600 units.
    const auto wide = [&](int k) -> std::pair<Shape2D, Vector2> {
        switch (k % 6) {
        case 0: return {Shape2D::Circle(uniform(250, 340)), {1, 1}}; // a pit
        case 1: return {Shape2D::ConvexPolygon(cone), {20, 20}}; // a flame cone at its cap
        case 2: return {Shape2D::Rectangle({1000, 40}), {1, 1}}; // a beam
        case 3: return {Shape2D::Capsule(40, 420), {1, 1}};
        case 4: return {Shape2D::ConvexPolygon(wedge), {8, 8}};
        default: return {Shape2D::Circle(20), {1, 1}}; // a narrow one
        }
    };
    for (int k = 0; k < 18; ++k) {
        auto [shape, scale] = wide(k);
        // Four of the 18 areas have the mask 1 | 2 | 4 and can thus detect other areas, namely
        // those on layer 4: some of the wide ones and the small ones made below. The others look
        // for bodies on one layer.
        const std::uint32_t mask = k % 4 == 3 ? 1u | 2u | 4u : (k % 4 == 2 ? 2u : 1u);
        make(PhysicsObjectKind::Area, {shape}, Transform2D::FromParts({uniform(-300, 300), uniform(-300, 300)}, uniform(-3, 3), scale),
             k % 5 == 4 ? 4u : 8u, mask);
    }
    for (int i = 0; i < 900; ++i) makeBody();
    // A few small areas in the crowd that the others may detect.
    for (int i = 0; i < 30; ++i) make(PhysicsObjectKind::Area, {Shape2D::Circle(uniform(5, 30))}, crowdAt(), 4u, 0u);

    // Needed because events name a slot while the model counts positions in its list.
    std::map<std::uint32_t, std::size_t> order; // slot -> position in `objs` (creation order)
    const auto name = [&](PhysicsObjectId id) { return std::to_string(order.at(id.index)); };
    std::vector<std::string> log;
    for (Obj& o : objs)
        if (o.kind == PhysicsObjectKind::Area)
            world.SetOverlapHandler(o.id, [&](const AreaOverlapEvent& e) {
                log.push_back(std::string(e.entered ? "+" : "-") + name(e.area) + ":" + name(e.other));
            });
    // Has to run after objects were made and before the next reports, or a newcomer in a reused
    // slot would be logged under the old number. It may wait until the removals are done, since
    // nothing takes a freed slot before makeBody runs.
    const auto reindex = [&] {
        order.clear();
        for (std::size_t i = 0; i < objs.size(); ++i)
            if (objs[i].alive) order[objs[i].id.index] = i;
    };
    reindex();

    // The rule in its plainest form: switches and layers first, then each active shape of the one
    // against each active shape of the other, with no shortcut for distance. The order of the
    // arguments matters, as the first object is the one that listens.
    const auto overlaps = [](const Obj& a, const Obj& o) {
        if (!a.monitoring || !(a.mask & o.layer) || (o.kind == PhysicsObjectKind::Area && !o.monitorable)) return false;
        for (std::size_t i = 0; i < o.shapes.size(); ++i) {
            if (o.disabled[i] || o.world[i].count == 0) continue;
            for (std::size_t j = 0; j < a.shapes.size(); ++j) {
                if (a.disabled[j]) continue;
                if (o.motion == Vector2{} ? Geometry2D::Overlaps(o.world[i], a.world[j])
                                          : [&] {
                                                ConvexShape2D start = o.world[i];
                                                // The stored shape is already at the end of the
                                                // move, so it is taken back by the motion and swept
                                                // forward again. For a motion of (9, 0) it starts 9
                                                // further left and ends where it is stored.
                                                start.Translate(-o.motion);
                                                return Geometry2D::SweepOverlaps(start, o.motion, a.world[j]);
                                            }())
                    return true;
            }
        }
        return false;
    };
    std::set<std::pair<std::size_t, std::size_t>> before;
    // Finds the pairs that overlap now and lists the difference to the last call. The sets are
    // ordered by area and then by object position, so walking them gives creation order, exits
    // before entries. Each call replaces the remembered pairs, so it has to be made exactly once
    // per step.
    const auto expected = [&] {
        std::set<std::pair<std::size_t, std::size_t>> now;
        for (std::size_t a = 0; a < objs.size(); ++a) {
            if (!objs[a].alive || objs[a].kind != PhysicsObjectKind::Area) continue;
            for (std::size_t o = 0; o < objs.size(); ++o)
                if (o != a && objs[o].alive && overlaps(objs[a], objs[o])) now.insert({a, o});
        }
        std::vector<std::string> out;
        for (const auto& p : before)
            if (!now.count(p)) out.push_back("-" + std::to_string(p.first) + ":" + std::to_string(p.second));
        for (const auto& p : now)
            if (!before.count(p)) out.push_back("+" + std::to_string(p.first) + ":" + std::to_string(p.second));
        before = std::move(now);
        return out;
    };

    std::size_t reports = 0, widest = 0;
    for (int step = 0; step < 40; ++step) {
        // Between steps: a few leave (reporting their exits at once) and new ones come.
        for (int k = 0; k < 12; ++k) {
            // Starts at 18 so the wide areas are left alone. The upper end keeps the truncated
            // value at the last valid position.
            const std::size_t i = static_cast<std::size_t>(uniform(18, static_cast<float>(objs.size()) - 0.5f));
            if (!objs[i].alive || objs[i].kind == PhysicsObjectKind::Area) continue;
            std::vector<std::string> exits;
            // Collects the exits expected from this removal and takes the pairs out of the
            // remembered set. Without that, the step's comparison would expect the same exits a
            // second time.
            for (auto it = before.begin(); it != before.end();)
                if (it->second == i) {
                    exits.push_back("-" + std::to_string(it->first) + ":" + std::to_string(i));
                    it = before.erase(it);
                } else {
                    ++it;
                }
            log.clear();
            world.DestroyObject(objs[i].id);
            objs[i].alive = false;
            ASSERT_EQ(log, exits) << "destroying " << i << " before step " << step;
        }
        for (int k = 0; k < 12; ++k) makeBody();
        reindex();
        // Switches.
        for (int k = 0; k < 4; ++k) {
            Obj& o = objs[static_cast<std::size_t>(uniform(0, static_cast<float>(objs.size()) - 0.5f))];
            if (!o.alive) continue;
            // A choice that does not fit the object falls through to the last branch, so for a
            // body the first two values may flip its second shape instead. Objects with a single
            // shape are then left as they are.
            const int what = static_cast<int>(uniform(0, 4));
            if (what == 0 && o.kind == PhysicsObjectKind::Area) world.SetMonitoring(o.id, o.monitoring = !o.monitoring);
            else if (what == 1 && o.kind == PhysicsObjectKind::Area) world.SetMonitorable(o.id, o.monitorable = !o.monitorable);
            else if (what == 2) world.SetCollisionLayer(o.id, o.layer = (o.layer == 1u ? 2u : (o.layer == 2u ? 1u : o.layer)));
            else if (o.shapes.size() > 1) {
                // The second shape is the one switched, so the first stays on and the object does
                // not vanish altogether.
                o.disabled[1] = !o.disabled[1];
                world.SetShapeDisabled(o.id, 1, o.disabled[1]);
                reshape(o);
            }
        }

        log.clear();
        world.BeginStep();
        for (std::size_t i = 0; i < objs.size(); ++i) {
            Obj& o = objs[i];
            if (!o.alive) continue;
            if (o.kind == PhysicsObjectKind::Area) {
                // Relies on the 18 wide areas having been made first. The small areas stay where
                // they are.
                if (i < 18) {
                    // The wide ones sweep across the crowd, turning, the cones growing and shrinking.
                    const float grow = (i % 6 == 1 || i % 6 == 4) ? uniform(0.9f, 1.1f) : 1.0f;
                    const float turn = uniform(-0.2f, 0.2f);
                    Transform2D xf = o.xform;
                    // Turning and scaling both axes by the same amounts keeps them at right angles
                    // and in proportion. The change builds on the last transform, so over the
                    // steps the cones drift in size.
                    xf.x = xf.x.Rotated(turn) * grow;
                    xf.y = xf.y.Rotated(turn) * grow;
                    xf.origin = o.xform.origin + Vector2{uniform(-40, 40), uniform(-40, 40)};
                    place(o, xf);
                }
                continue;
            }
            if (chance(0.5f)) {
                const Vector2 motion{uniform(-9, 9), uniform(-9, 9)};
                world.MoveAndCollide(o.id, motion);
                o.xform.origin += motion;
                // The shapes are shifted and not rebuilt from the transform: the two ways can
                // round differently, which could decide a pair that barely touches.
                for (ConvexShape2D& w : o.world) w.Translate(motion);
                o.motion = motion;
            } else if (chance(0.05f)) {
                place(o, crowdAt());
            }
        }
        world.EndStep();
        // Computed after EndStep from the model alone and then compared line by line, so the order
        // of the reports is checked along with their content.
        const std::vector<std::string> want = expected();
        ASSERT_EQ(log, want) << "step " << step;
        reports += want.size();
        for (Obj& o : objs) o.motion = {};
        std::vector<PhysicsObjectId> bodies;
        for (const Obj& o : objs)
            if (o.alive && o.kind == PhysicsObjectKind::Area) {
                world.GetOverlappingBodies(o.id, bodies);
                widest = std::max(widest, bodies.size());
            }
    }
    EXPECT_GT(reports, 2000u);
    EXPECT_GT(widest, 250u); // the wide areas did lie over much of the crowd
}

// The pair search looks again only at what changed since the last step. A seeded script of
// still and moving areas and bodies, teleports, layer, mask and switch changes, size changes,
// frees between steps, inside the step and inside entered handlers (and moves made there) must
// give every step the same reports, in the same order, and the same overlaps as searching every
// area whole; every exit names an object still in the world, and each area hears of an object
// leaving exactly once for each time it heard of it entering.
TEST(WorldIncrementalPairSearch, ReportsExactlyWhatSearchingEveryAreaWholeReports) {
    // Plays one seeded script and returns everything it saw as lines of text. The flag chooses the
    // way of searching and touches nothing else, so two runs with the same seed have to agree line
    // for line.
    const auto run = [](bool whole, std::uint32_t seed) {
        PhysicsWorld2D world{64.0f};
        world.SetFullPairSearch(whole);
        std::mt19937 rng(seed);
        const auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        const auto chance = [&](float p) { return uniform(0.0f, 1.0f) < p; };
        // Gives an index below n; the small amount taken off keeps the truncated value from
        // reaching n. The list must not be empty.
        const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(uniform(0.0f, static_cast<float>(n) - 0.01f)); };
        std::vector<std::string> trace;
        // A pair must stand at 0 or 1 after each report: 2 means an entry told twice, and -1 an
        // exit without an entry. The key uses slots, so a slot reused before its exits were told
        // would upset the count as well.
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> inside; // (area, other) -> entries less exits
        std::map<std::uint32_t, std::string> names;
        int made = 0;
        std::vector<PhysicsObjectId> areas, bodies;
        bool stepping = false;
        const auto shape = [&]() {
            const int k = static_cast<int>(uniform(0, 3));
            if (k == 0) return Shape2D::Circle(uniform(4, 20));
            if (k == 1) return Shape2D::Rectangle({uniform(8, 36), uniform(8, 36)});
            return Shape2D::Capsule(uniform(4, 10), uniform(20, 40));
        };
        const auto where = [&]() { return At({uniform(-300, 300), uniform(-300, 300)}, uniform(-3, 3)); };
        // Declared before make, whose handlers refer to it, and filled in afterwards because it
        // needs the names and lists. No report can arrive in between, since no object exists yet.
        std::function<void(const AreaOverlapEvent&)> onEvent;
        const auto make = [&](PhysicsObjectKind kind) {
            const PhysicsObjectId id = world.CreateObject(kind);
            const bool wideOne = kind == PhysicsObjectKind::Area && chance(0.2f);
            world.AddShape(id, wideOne ? Shape2D::Circle(uniform(120, 200)) : shape());
            if (chance(0.2f)) world.AddShape(id, shape(), At({uniform(-15, 15), uniform(-15, 15)}), chance(0.5f));
            world.SetTransform(id, where());
            world.SetCollisionLayer(id, chance(0.25f) ? 2u : 1u);
            // Bodies get a mask of 0 and pass through one another, so the motions drawn from the
            // seed are covered in full.
            world.SetCollisionMask(id, kind == PhysicsObjectKind::Area ? (chance(0.3f) ? 3u : 1u) : 0u);
            // The running number makes each name unique over the run, so the trace can tell the
            // new owner of a slot from the old one.
            names[id.index] = std::to_string(made++);
            if (kind == PhysicsObjectKind::Area) {
                world.SetOverlapHandler(id, [&onEvent](const AreaOverlapEvent& e) { onEvent(e); });
                areas.push_back(id);
            } else {
                bodies.push_back(id);
            }
        };
        // Draws from the same generator as the rest of the script. One report too many or out of
        // place therefore shifts every later choice, and the two traces part at the first
        // difference.
        onEvent = [&](const AreaOverlapEvent& e) {
            const std::string line = std::string(e.entered ? "+" : "-") + names.at(e.area.index) + ":" + names.at(e.other.index);
            trace.push_back(line);
            // An object being destroyed must still count as alive while its exits are told, so
            // that a handler can ask the world about it.
            if (!world.IsAlive(e.other)) trace.push_back("exit names a freed object " + line);
            int& n = inside[{e.area.index, e.other.index}];
            n += e.entered ? 1 : -1;
            if (n != 0 && n != 1) trace.push_back("unbalanced " + line);
            // Exits end here, so destroying an object from below cannot start another round of
            // random choices in the nested call.
            if (!e.entered || !stepping) return;
            // Inside an entered handler: free what came in, or throw it elsewhere, or switch the area.
            const float roll = uniform(0, 1);
            if (roll < 0.08f) world.DestroyObject(e.other);
            else if (roll < 0.12f) world.SetTransform(e.other, where());
            else if (roll < 0.14f) world.SetMonitoring(e.area, false);
        };
        for (int i = 0; i < 60; ++i) make(PhysicsObjectKind::Area);
        for (int i = 0; i < 400; ++i) make(PhysicsObjectKind::KinematicBody);
        std::vector<PhysicsObjectId> seen;
        for (int step = 0; step < 80; ++step) {
            trace.push_back("step " + std::to_string(step));
            // Between steps: frees (their exits at once) and new objects in freed slots.
            for (int k = 0; k < 4; ++k) {
                // The lists keep dead ids, so a pick may hit one. The check on the whole id also
                // protects a newcomer that has taken over the same slot.
                const std::size_t i = pick(bodies.size());
                if (world.IsAlive(bodies[i])) world.DestroyObject(bodies[i]);
            }
            if (chance(0.2f)) {
                const std::size_t i = pick(areas.size());
                if (world.IsAlive(areas[i])) world.DestroyObject(areas[i]);
            }
            // New objects are made between steps only. No handler adds to the lists, so the loops
            // over them below are not disturbed while events arrive.
            for (int k = 0; k < 4; ++k) make(PhysicsObjectKind::KinematicBody);
            if (chance(0.2f)) make(PhysicsObjectKind::Area);
            stepping = true;
            world.BeginStep();
            for (PhysicsObjectId a : areas) {
                if (!world.IsAlive(a)) continue;
                // One draw decides what happens to the area, in thin slices: 8 in 100 jump, 8 in
                // 100 shift slightly, a few have a switch flipped, and from 0.28 up nothing is
                // done. Leaving most of them alone gives the search unchanged objects to skip.
                const float roll = uniform(0, 1);
                if (roll < 0.08f) world.SetTransform(a, where()); // teleports
                else if (roll < 0.16f) world.SetTransform(a, world.GetTransform(a) * At({uniform(-8, 8), uniform(-8, 8)}, 0.1f));
                else if (roll < 0.19f) world.SetCollisionMask(a, world.GetCollisionMask(a) ^ 2u);
                else if (roll < 0.22f) world.SetMonitoring(a, !world.IsMonitoring(a));
                else if (roll < 0.24f) world.SetMonitorable(a, !world.IsMonitorable(a));
                else if (roll < 0.26f) world.SetCollisionLayer(a, world.GetCollisionLayer(a) ^ 3u);
                else if (roll < 0.28f) world.SetShapeDisabled(a, 0, !world.IsShapeDisabled(a, 0));
            }
            for (PhysicsObjectId b : bodies) {
                if (!world.IsAlive(b)) continue;
                const float roll = uniform(0, 1);
                if (roll < 0.25f) world.MoveAndCollide(b, {uniform(-12, 12), uniform(-12, 12)});
                else if (roll < 0.27f) world.MoveAndCollide(b, {uniform(-200, 200), uniform(-200, 200)}); // fast: sweeps
                else if (roll < 0.29f) world.SetTransform(b, where());
                else if (roll < 0.30f) world.SetCollisionLayer(b, world.GetCollisionLayer(b) ^ 3u);
                else if (roll < 0.31f) world.SetShapeDisabled(b, 0, !world.IsShapeDisabled(b, 0));
                else if (roll < 0.32f) world.DestroyObject(b); // freed inside the step
                else if (roll < 0.33f) world.SetShape(b, 0, Shape2D::Circle(uniform(2, 40)));
            }
            world.EndStep();
            stepping = false;
            for (PhysicsObjectId a : areas) {
                if (!world.IsAlive(a)) continue;
                // Records the state after the step as well as the reports, so a pair that is wrong
                // but was never reported also makes the traces differ.
                world.GetOverlappingBodies(a, seen);
                std::string line = "=" + names.at(a.index);
                for (PhysicsObjectId o : seen) line += " " + names.at(o.index);
                trace.push_back(line);
            }
        }
        return trace;
    };
    for (std::uint32_t seed : {7u, 8u, 9u}) {
        const std::vector<std::string> whole = run(true, seed), changedOnly = run(false, seed);
        std::size_t reports = 0, problems = 0;
        for (const std::string& line : whole) {
            // A trace holds step headings, reports, overlap lists and complaints, told apart by
            // how the line starts. Complaints are counted in the full search only; the comparison
            // below then covers the other run, which has to be identical.
            reports += line[0] == '+' || line[0] == '-';
            problems += line.rfind("exit", 0) == 0 || line.rfind("unbalanced", 0) == 0;
        }
        EXPECT_EQ(problems, 0u) << "seed " << seed;
        EXPECT_GT(reports, 1500u) << "seed " << seed;
        // The form with both ends given also copes with traces of different length. Only the first
        // difference is shown, because the ones after it merely follow from it.
        const auto differ = std::mismatch(whole.begin(), whole.end(), changedOnly.begin(), changedOnly.end());
        ASSERT_TRUE(differ.first == whole.end() && differ.second == changedOnly.end())
            << "seed " << seed << ": first difference at line " << (differ.first - whole.begin()) << ": whole search '"
            << (differ.first != whole.end() ? *differ.first : "(end)") << "', changed only '"
            << (differ.second != changedOnly.end() ? *differ.second : "(end)") << "'";
    }
}

// Objects of one shape each take the pair test without the walk over every shape: its verdict for
// every pair is the walk's, still and swept, with and without the area's polygon made ready, over
// every kind of shape, turned and upright, among objects of several shapes (some off, some gone).
TEST(WorldPairTest, OneShapeObjectsAnswerAsTheWalkOverEveryShape) {
    PhysicsWorld2D world{64.0f};
    std::mt19937 rng(4711);
    const auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const auto chance = [&](float p) { return uniform(0.0f, 1.0f) < p; };
    const Vector2 cone[] = {{0, 0}, {60, -18}, {60, 18}};
    const Vector2 wedge[] = {{-20, -10}, {25, -30}, {40, 0}, {25, 30}, {-20, 10}};
    // The size scales the circle, the rectangle and the capsule; the two polygons come in their
    // fixed size.
    const auto anyShape = [&](float size) {
        switch (static_cast<int>(uniform(0, 5))) {
        case 0: return Shape2D::Circle(uniform(0.2f, 0.6f) * size);
        case 1: return Shape2D::Rectangle({uniform(0.3f, 1.0f) * size, uniform(0.3f, 1.0f) * size});
        case 2: return Shape2D::Capsule(uniform(0.1f, 0.3f) * size, uniform(0.7f, 1.2f) * size);
        case 3: return Shape2D::ConvexPolygon(cone);
        default: return Shape2D::ConvexPolygon(wedge);
        }
    };
    // Half upright (a creature's box, an unturned cone), the rest turned.
    const auto place = [&]() { return At({uniform(-160, 160), uniform(-160, 160)}, chance(0.5f) ? 0.0f : uniform(-3.2f, 3.2f)); };
    // Remembers whether the object was made with a single shape, so the pairs of interest can be
    // counted later.
    struct Made {
        PhysicsObjectId id;
        bool oneShape;
    };
    const auto make = [&](PhysicsObjectKind kind, float size) {
        const PhysicsObjectId id = world.CreateObject(kind);
        world.SetTransform(id, place());
        world.AddShape(id, anyShape(size), Transform2D{}, false);
        // Seven objects in ten keep one shape and the rest get one or two more. The others are
        // there to mix with the simple ones in the same world.
        const int more = chance(0.7f) ? 0 : static_cast<int>(uniform(1, 3));
        for (int k = 0; k < more; ++k)
            world.AddShape(id, anyShape(size), At({uniform(-25, 25), uniform(-25, 25)}, uniform(-3, 3)), chance(0.4f));
        // A shape taken off again: the object's others stay where they were.
        if (more > 0 && chance(0.3f)) world.RemoveShape(id, static_cast<int>(uniform(0, static_cast<float>(more) + 0.99f)));
        // One whose only shape is off, now and then.
        if (more == 0 && chance(0.05f)) world.SetShapeDisabled(id, 0, true);
        // Judged by how many shapes were added. An object that lost one of two again is not
        // counted as simple, which can only make the totals below smaller.
        return Made{id, more == 0};
    };
    std::vector<Made> areas, others;
    std::vector<PhysicsObjectId> movers;
    for (int i = 0; i < 40; ++i) areas.push_back(make(PhysicsObjectKind::Area, uniform(20, 120)));
    for (int i = 0; i < 160; ++i) {
        const PhysicsObjectKind kind = chance(0.75f) ? PhysicsObjectKind::KinematicBody
                                       : chance(0.5f) ? PhysicsObjectKind::StaticBody
                                                      : PhysicsObjectKind::Area;
        others.push_back(make(kind, uniform(10, 50)));
        if (kind == PhysicsObjectKind::KinematicBody) {
            world.SetCollisionMask(others.back().id, 0); // moves through everything
            movers.push_back(others.back().id);
        }
    }
    // The areas are also tested against each other, which is why the loop has to leave out an area
    // paired with itself.
    others.insert(others.end(), areas.begin(), areas.end());

    int oneShapePairs = 0, swept = 0, met = 0, apart = 0;
    for (int step = 0; step < 6; ++step) {
        // The verdicts are asked for between the moves and EndStep, within the step that the
        // motions belong to, so swept pairs are among them.
        world.BeginStep();
        std::set<std::uint32_t> moved;
        for (PhysicsObjectId id : movers)
            if (chance(0.6f)) {
                world.MoveAndCollide(id, {uniform(-40, 40), uniform(-40, 40)});
                moved.insert(id.index);
            }
        for (const Made& a : areas)
            for (const Made& o : others) {
                if (o.id == a.id) continue;
                for (const bool ready : {false, true}) {
                    // The third argument picks the walk over every shape, and its answer is the
                    // yardstick for the call below. The fourth is the same in both calls, so each
                    // comparison differs in one thing.
                    const bool general = world.ShapesOverlapForTesting(a.id, o.id, true, ready);
                    ASSERT_EQ(world.ShapesOverlapForTesting(a.id, o.id, false, ready), general)
                        << "area " << a.id.index << " other " << o.id.index << " step " << step << (ready ? " ready" : "");
                    if (a.oneShape && o.oneShape) {
                        ++oneShapePairs;
                        // Only the other object's motion counts here, as the areas do not move in
                        // this test.
                        if (moved.count(o.id.index)) ++swept;
                        ++(general ? met : apart);
                    }
                }
            }
        world.EndStep();
    }
    // Each of 40 areas meets 199 others, twice, in 6 steps: 95,520 comparisons. With about 0.7 of
    // the objects simple, roughly half of the pairs are simple on both sides, so the floor of
    // 20,000 leaves plenty of room. The floors below make sure that both answers and moving
    // objects were well represented.
    EXPECT_GT(oneShapePairs, 20000);
    EXPECT_GT(met, 1000);
    EXPECT_GT(apart, 1000);
    EXPECT_GT(swept, 10000);
}
