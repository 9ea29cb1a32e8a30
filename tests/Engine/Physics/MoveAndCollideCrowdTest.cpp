// Shots and saw blades (circles) moving through a crowd of creatures (upright boxes): the
// move-and-collide loop separates a circle from an upright box in place and stops looking once a
// contact at the very start is found. These tests hold those short cuts to the general answers.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Engine/Physics/Geometry2D.h"
#include "Engine/Physics/PhysicsWorld2D.h"
#include "ShapeTestSupport.h"

using namespace Engine;

namespace {
using ShapeTestSupport::At;
using ShapeTestSupport::WorldShape;

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(Vector2 a, Vector2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }

// The same box given with a fifth corner halfway along its first side: every test on it goes the
// general way, corner by corner and edge by edge.
Shape2D GeneralBox(Vector2 size) {
    const Vector2 h = size * 0.5f;
    const Vector2 points[] = {{-h.x, -h.y}, {0.0f, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    return Shape2D::ConvexPolygon(points);
}
} // namespace

// Every answer the in-place separation gives is Separate's own, to the last bit, and it answers
// for every circle clear of an upright box, mirrored or not; a turned box, or a centre inside or
// on the box, is left to Separate.
TEST(MoveAndCollideCrowd, CircleFromUprightBoxIsSeparatesOwnAnswer) {
    std::mt19937 rng(1357);
    const auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    int answered = 0, clear = 0;
    for (int i = 0; i < 20000; ++i) {
        const Vector2 size{uniform(4, 48), uniform(4, 48)};
        const Vector2 centre{uniform(-300, 300), uniform(-300, 300)};
        const bool turned = i % 11 == 0;
        const Vector2 scale{i % 5 == 0 ? -1.0f : 1.0f, i % 7 == 0 ? -1.0f : 1.0f};
        const ConvexShape2D box = WorldShape(Shape2D::Rectangle(size), At(centre, turned ? uniform(0.1f, 1.4f) : 0.0f, scale));
        Vector2 c = centre + Vector2{uniform(-1.5f, 1.5f) * size.x, uniform(-1.5f, 1.5f) * size.y};
        // On a side's line or a corner exactly: touching, inside or just clear of the box.
        if (i % 4 == 1) c.x = box.points[i % 4].x;
        if (i % 8 == 3) c.y = box.points[(i / 8) % 4].y;
        const float radius = i % 3 == 0 ? uniform(40, 160) : uniform(1, 12);
        const ConvexShape2D circle = WorldShape(Shape2D::Circle(radius), At(c));
        Geometry2D::Separation fast;
        const bool took = Geometry2D::SeparateCircleFromUprightBox(circle.points[0], circle.radius, box, fast);
        const Vector2 lo{std::min(box.points[0].x, box.points[2].x), std::min(box.points[0].y, box.points[2].y)};
        const Vector2 hi{std::max(box.points[0].x, box.points[2].x), std::max(box.points[0].y, box.points[2].y)};
        const bool outside = c.x < lo.x - 1e-3f || c.x > hi.x + 1e-3f || c.y < lo.y - 1e-3f || c.y > hi.y + 1e-3f;
        if (turned) {
            ASSERT_FALSE(took) << i;
            continue;
        }
        if (outside) {
            ++clear;
            ASSERT_TRUE(took) << i;
        }
        if (c.x >= lo.x && c.x <= hi.x && c.y >= lo.y && c.y <= hi.y) {
            ASSERT_FALSE(took) << i << " centre inside";
        }
        if (!took) continue;
        ++answered;
        const Geometry2D::Separation slow = Geometry2D::Separate(circle, box);
        ASSERT_TRUE(SameBits(fast.distance, slow.distance)) << i << ": " << fast.distance << " vs " << slow.distance;
        ASSERT_TRUE(SameBits(fast.normal, slow.normal)) << i;
        ASSERT_TRUE(SameBits(fast.pointOnB, slow.pointOnB)) << i;
    }
    EXPECT_GT(clear, 8000);
    EXPECT_GE(answered, clear);
}

// A blade pressed against several creatures at once is held by the one that came into the world
// first, wherever the others stand in the grid, and keeps being held by it.
TEST(MoveAndCollideCrowd, AContactAtTheStartGoesToTheFirstBodyMade) {
    struct Case {
        const char* name;
        std::vector<Vector2> boxes; // in the order they are made
        Vector2 motion;
        int holder; // which of them holds the blade
    };
    // The blade (radius 20) stands at the origin; each box (20 x 20) is 0.05 short of it, inside
    // the safe margin, so every one that the motion heads into stops it at once.
    const float gap = 20.0f + 10.0f + 0.05f;
    const float d = (20.0f + 0.05f) * std::sqrt(0.5f) + 10.0f;
    const std::vector<Case> cases = {
        {"below left, then below right", {{-d, d}, {d, d}}, {0, 5}, 0},
        {"below right (later in the grid) made first", {{d, d}, {-d, d}}, {0, 5}, 0},
        {"three around, the farthest cell first", {{d, d}, {0, gap}, {-d, d}}, {0, 5}, 0},
        {"one far off in another cell made first, then two touching", {{400, 400}, {d, d}, {-d, d}}, {0, 5}, 1},
        // Met a little way on, though made first: the touching one is met sooner.
        {"one met on the way made first, then one touching", {{0, gap + 8}, {d, d}}, {0, 50}, 1},
        {"one touching but moved away from, then one met on the way", {{0, -gap}, {0, gap + 8}}, {0, 50}, 1},
        // More candidates than a shot's handful.
        {"eight met on the way made first, then two touching",
         {{0, 100}, {0, 130}, {0, 160}, {0, 190}, {0, 220}, {0, 250}, {0, 280}, {0, 310}, {-d, d}, {d, d}}, {0, 300}, 8},
    };
    for (const Case& c : cases) {
        PhysicsWorld2D world(16.0f);
        std::vector<PhysicsObjectId> made;
        for (Vector2 at : c.boxes) {
            const PhysicsObjectId box = world.CreateObject(PhysicsObjectKind::StaticBody);
            world.AddShape(box, Shape2D::Rectangle({20, 20}));
            world.SetTransform(box, At(at));
            made.push_back(box);
        }
        const PhysicsObjectId blade = world.CreateObject(PhysicsObjectKind::KinematicBody);
        world.AddShape(blade, Shape2D::Circle(20));
        world.SetTransform(blade, At({0, 0}));
        const PhysicsObjectId expected = made[static_cast<std::size_t>(c.holder)];
        for (int press = 0; press < 3; ++press) {
            KinematicCollision2D hit;
            ASSERT_TRUE(world.MoveAndCollide(blade, c.motion, &hit)) << c.name;
            EXPECT_EQ(hit.collider, expected) << c.name << " press " << press;
            if (c.holder == 0 || c.boxes[0].x == 400) {
                EXPECT_LT(hit.travel.Length(), 1e-6f) << c.name;
            }
        }
    }
}

// The same crowd twice: creatures as boxes (the short cuts) and as five-cornered boxes (the
// general way). Small shots and big blades, from clear ground, touching, grazing and starting
// inside one or several creatures, must meet the same creature at the same place in both.
TEST(MoveAndCollideCrowd, CirclesThroughACrowdAgreeWithTheGeneralPath) {
    std::mt19937 rng(2468);
    const auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    PhysicsWorld2D fast(64.0f), general(64.0f);
    std::vector<Vector2> where, sizes;
    for (int i = 0; i < 160; ++i) {
        where.push_back({uniform(-260, 260), uniform(-260, 260)});
        sizes.push_back({uniform(16, 40), uniform(16, 40)});
    }
    std::vector<PhysicsObjectId> fastIds, generalIds;
    for (std::size_t i = 0; i < where.size(); ++i) {
        for (int w = 0; w < 2; ++w) {
            PhysicsWorld2D& world = w == 0 ? fast : general;
            const PhysicsObjectId id = world.CreateObject(PhysicsObjectKind::KinematicBody);
            world.AddShape(id, w == 0 ? Shape2D::Rectangle(sizes[i]) : GeneralBox(sizes[i]));
            world.SetTransform(id, At(where[i]));
            world.SetCollisionLayer(id, 2);
            world.SetCollisionMask(id, 0);
            (w == 0 ? fastIds : generalIds).push_back(id);
        }
    }
    const auto creatureOf = [](const std::vector<PhysicsObjectId>& ids, PhysicsObjectId id) {
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id) return static_cast<int>(i);
        return -1;
    };
    int hits = 0, pushedOut = 0, pressed = 0, compared = 0;
    for (int i = 0; i < 3000; ++i) {
        const float radius = i % 4 == 0 ? uniform(40, 90) : uniform(2, 6);
        Vector2 from{uniform(-300, 300), uniform(-300, 300)};
        const std::size_t near = static_cast<std::size_t>(i) % where.size();
        if (i % 3 == 1) {
            // Just off a creature's side or corner, or a little inside it.
            const Vector2 h = sizes[near] * 0.5f;
            const float reach = radius + (i % 2 == 0 ? 0.04f : uniform(-2.0f, 0.5f));
            from = where[near] + (i % 6 == 1 ? Vector2{h.x + reach, uniform(-h.y, h.y)}
                                             : Vector2{(h.x + reach * std::sqrt(0.5f)), (h.y + reach * std::sqrt(0.5f))});
        }
        const Vector2 towards = i % 5 == 0 ? where[near] : Vector2{uniform(-300, 300), uniform(-300, 300)};
        const Vector2 motion = (towards - from).Normalized() * (i % 2 == 0 ? uniform(1, 20) : uniform(20, 200));
        KinematicCollision2D f, g;
        bool fh = false, gh = false;
        Vector2 fEnd, gEnd;
        for (int w = 0; w < 2; ++w) {
            PhysicsWorld2D& world = w == 0 ? fast : general;
            const PhysicsObjectId shot = world.CreateObject(PhysicsObjectKind::KinematicBody);
            world.AddShape(shot, Shape2D::Circle(radius));
            world.SetTransform(shot, At(from));
            world.SetCollisionLayer(shot, 4);
            world.SetCollisionMask(shot, 2);
            (w == 0 ? fh : gh) = world.MoveAndCollide(shot, motion, w == 0 ? &f : &g);
            (w == 0 ? fEnd : gEnd) = world.GetTransform(shot).origin;
            world.DestroyObject(shot);
        }
        pushedOut += f.travel.DistanceTo(motion * 0.0f) > 0.0f && !(f.travel.Normalized().IsEqualApprox(motion.Normalized(), 1e-3f));
        if (fh != gh) {
            // Only a graze may go either way: the motion runs along the surface it touches.
            const KinematicCollision2D& only = fh ? f : g;
            ASSERT_LT(std::abs(only.normal.Dot(motion.Normalized())), 0.02f) << i;
            continue;
        }
        ++compared;
        ASSERT_LT(fEnd.DistanceTo(gEnd), 2e-2f) << i;
        if (!fh) continue;
        ++hits;
        pressed += f.travel.Length() < 1e-3f;
        ASSERT_EQ(creatureOf(fastIds, f.collider), creatureOf(generalIds, g.collider)) << i;
        ASSERT_LT(f.normal.DistanceTo(g.normal), 2e-3f) << i;
        ASSERT_LT(f.position.DistanceTo(g.position), 2e-2f) << i;
    }
    EXPECT_GT(compared, 2900);
    EXPECT_GT(hits, 1000);
    EXPECT_GT(pressed, 100);
    EXPECT_GT(pushedOut, 100);
}

// The report is written into the caller's record: whatever a pooled shot's record held from its
// last hit is gone after a motion that meets nothing (over open ground, or past a creature), and
// a test-only motion reports the same as a real one.
TEST(MoveAndCollideCrowd, AMissLeavesNothingOfAnEarlierHitInTheReport) {
    PhysicsWorld2D world(64.0f);
    const PhysicsObjectId creature = world.CreateObject(PhysicsObjectKind::KinematicBody);
    world.AddShape(creature, Shape2D::Rectangle({20, 20}));
    world.SetTransform(creature, At({100, 0}));
    const PhysicsObjectId shot = world.CreateObject(PhysicsObjectKind::KinematicBody);
    world.AddShape(shot, Shape2D::Circle(3));
    struct Case {
        const char* name;
        Vector2 from, motion;
    };
    const Case cases[] = {
        {"open ground", {-400, -400}, {15, 0}},
        {"past the creature, just clear of it", {100, -13.1f}, {15, 0}},
        {"standing still beside it", {100, -13.1f}, {0, 0}},
    };
    for (const Case& c : cases) {
        for (const bool testOnly : {false, true}) {
            world.SetTransform(shot, At({88, 0}));
            KinematicCollision2D report;
            ASSERT_TRUE(world.MoveAndCollide(shot, {5, 0}, &report)) << c.name;
            ASSERT_EQ(report.collider, creature);
            world.SetTransform(shot, At(c.from));
            EXPECT_FALSE(world.MoveAndCollide(shot, c.motion, &report, testOnly)) << c.name;
            const KinematicCollision2D fresh;
            EXPECT_EQ(report.collider, fresh.collider) << c.name;
            EXPECT_EQ(report.colliderOwner, nullptr) << c.name;
            EXPECT_EQ(report.colliderShape, -1) << c.name;
            EXPECT_EQ(report.localShape, -1) << c.name;
            EXPECT_EQ(report.position, fresh.position) << c.name;
            EXPECT_EQ(report.normal, fresh.normal) << c.name;
            EXPECT_EQ(report.travel, c.motion) << c.name;
            EXPECT_EQ(report.remainder, Vector2{}) << c.name;
            EXPECT_EQ(world.GetTransform(shot).origin, testOnly ? c.from : c.from + c.motion) << c.name;
        }
    }
}

// A body of one shape skips, in its push-out, every creature whose box misses its own; the same
// circle given twice over (two shapes, where the skip never applies) must move and stop exactly
// as it does, from clear ground, pressed against creatures and deep inside a clump of them.
TEST(MoveAndCollideCrowd, OneShapeMovesAsTheSameShapeGivenTwice) {
    std::mt19937 rng(8642);
    const auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    PhysicsWorld2D world(64.0f);
    std::vector<Vector2> where;
    for (int i = 0; i < 200; ++i) {
        const PhysicsObjectId id = world.CreateObject(PhysicsObjectKind::KinematicBody);
        where.push_back({uniform(-200, 200), uniform(-200, 200)});
        world.AddShape(id, Shape2D::Rectangle({uniform(16, 40), uniform(16, 40)}));
        world.SetTransform(id, At(where.back()));
        world.SetCollisionLayer(id, 2);
        world.SetCollisionMask(id, 0);
    }
    int hits = 0, pushed = 0;
    for (int i = 0; i < 2000; ++i) {
        const float radius = i % 3 == 0 ? uniform(30, 80) : uniform(2, 8);
        const Vector2 from = i % 2 == 0 ? where[static_cast<std::size_t>(i) % where.size()] + Vector2{uniform(-25, 25), uniform(-25, 25)}
                                        : Vector2{uniform(-260, 260), uniform(-260, 260)};
        const Vector2 motion{uniform(-120, 120), uniform(-120, 120)};
        KinematicCollision2D got[2];
        bool hit[2];
        Vector2 end[2];
        for (int copies = 1; copies <= 2; ++copies) {
            const PhysicsObjectId shot = world.CreateObject(PhysicsObjectKind::KinematicBody);
            for (int c = 0; c < copies; ++c) world.AddShape(shot, Shape2D::Circle(radius));
            world.SetTransform(shot, At(from));
            world.SetCollisionLayer(shot, 4);
            world.SetCollisionMask(shot, 2);
            hit[copies - 1] = world.MoveAndCollide(shot, motion, &got[copies - 1]);
            end[copies - 1] = world.GetTransform(shot).origin;
            world.DestroyObject(shot);
        }
        ASSERT_EQ(hit[0], hit[1]) << i;
        ASSERT_TRUE(SameBits(end[0], end[1])) << i;
        ASSERT_TRUE(SameBits(got[0].travel, got[1].travel)) << i;
        ASSERT_TRUE(SameBits(got[0].remainder, got[1].remainder)) << i;
        if (!hit[0]) continue;
        ++hits;
        // Pushed out first: the travel leaves the line of the motion.
        pushed += std::abs(got[0].travel.Cross(motion)) > 1e-3f * got[0].travel.Length() * motion.Length();
        ASSERT_EQ(got[0].collider, got[1].collider) << i;
        ASSERT_EQ(got[1].localShape, 0) << i;
        ASSERT_TRUE(SameBits(got[0].normal, got[1].normal)) << i;
        ASSERT_TRUE(SameBits(got[0].position, got[1].position)) << i;
    }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(pushed, 50);
}
