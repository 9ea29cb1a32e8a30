#include <gtest/gtest.h>

#include <vector>
#include <string>

#include "Engine/Physics/Geometry2D.h"
#include "ShapeTestSupport.h"

using namespace Engine;

namespace {
using ShapeTestSupport::At;
using ShapeTestSupport::WorldShape;

const Vector2 Tri[] = {{0, 0}, {20, 0}, {0, 20}};
} // namespace

TEST(Geometry2D, SeparationOfEveryShapeKind) {
    struct Case {
        const char* name;
        Shape2D a;
        Transform2D at;
        Shape2D b;
        Transform2D bt;
        float distance;
        Vector2 normal;
    };
    const std::vector<Case> cases = {
        {"circles apart", Shape2D::Circle(5), At({0, 0}), Shape2D::Circle(5), At({13, 0}), 3.0f, {-1, 0}},
        {"circles deep", Shape2D::Circle(5), At({0, 0}), Shape2D::Circle(5), At({0, 4}), -6.0f, {0, -1}},
        {"circle beside box", Shape2D::Circle(5), At({-20, 0}), Shape2D::Rectangle({20, 20}), At({0, 0}), 5.0f, {-1, 0}},
        {"circle off a corner", Shape2D::Circle(1), At({13, 14}), Shape2D::Rectangle({20, 20}), At({0, 0}), 4.0f, {0.6f, 0.8f}},
        {"circle centre inside box", Shape2D::Circle(2), At({8, 0}), Shape2D::Rectangle({20, 20}), At({0, 0}), -4.0f, {1, 0}},
        {"boxes apart", Shape2D::Rectangle({10, 10}), At({0, -30}), Shape2D::Rectangle({20, 20}), At({0, 0}), 15.0f, {0, -1}},
        {"boxes crossing", Shape2D::Rectangle({40, 4}), At({0, 1}), Shape2D::Rectangle({4, 40}), At({0, 0}), -21.0f, {0, 1}},
        {"box turned 45 degrees", Shape2D::Rectangle({10, 10}), At({0, -20}, Pi / 4), Shape2D::Rectangle({20, 20}), At({0, 0}),
         20.0f - 10.0f - 5.0f * std::sqrt(2.0f), {0, -1}},
        {"capsule over box", Shape2D::Capsule(3, 20), At({0, -30}, Pi / 2), Shape2D::Rectangle({20, 20}), At({0, 0}), 17.0f, {0, -1}},
        {"capsule ends", Shape2D::Capsule(2, 20), At({0, 0}), Shape2D::Circle(1), At({0, 14}), 3.0f, {0, -1}},
        {"triangle hypotenuse", Shape2D::ConvexPolygon(Tri), At({0, 0}), Shape2D::Circle(1), At({20, 20}),
         std::sqrt(2.0f) * 10.0f - 1.0f, {-std::sqrt(0.5f), -std::sqrt(0.5f)}},
    };
    for (const Case& c : cases) {
        const auto sep = Geometry2D::Separate(WorldShape(c.a, c.at), WorldShape(c.b, c.bt));
        EXPECT_NEAR(sep.distance, c.distance, 1e-3f) << c.name;
        EXPECT_TRUE(sep.normal.IsEqualApprox(c.normal, 1e-3f)) << c.name << " normal " << sep.normal.x << "," << sep.normal.y;
        EXPECT_EQ(Geometry2D::Overlaps(WorldShape(c.a, c.at), WorldShape(c.b, c.bt)), c.distance < 0) << c.name;
    }
}

TEST(Geometry2D, TouchingIsNotOverlapping) {
    const auto a = WorldShape(Shape2D::Rectangle({10, 10}), At({0, 0}));
    const auto b = WorldShape(Shape2D::Rectangle({10, 10}), At({10, 0}));
    EXPECT_FALSE(Geometry2D::Overlaps(a, b));
    EXPECT_TRUE(Geometry2D::Overlaps(a, WorldShape(Shape2D::Rectangle({10, 10}), At({9.99f, 0}))));
}

TEST(Geometry2D, MirroredPolygonKeepsItsInside) {
    // A negative scale turns the winding over; the shape must still contain its own centre.
    const auto w = WorldShape(Shape2D::ConvexPolygon(Tri), At({0, 0}, 0.0f, {-1, 1}));
    EXPECT_TRUE(Geometry2D::ContainsPoint(w, {-5, 5}));
    EXPECT_FALSE(Geometry2D::ContainsPoint(w, {5, 5}));
}

TEST(Geometry2D, BadPolygonsTouchNothing) {
    const Vector2 line[] = {{0, 0}, {5, 5}, {10, 10}};
    std::vector<Vector2> many(Shape2D::MaxPolygonPoints + 1);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = Vector2::FromAngle(Tau * float(i) / float(many.size())) * 10.0f;
    for (const Shape2D& s : {Shape2D::ConvexPolygon(line), Shape2D::ConvexPolygon(many)}) {
        const auto w = WorldShape(s, At({0, 0}));
        EXPECT_EQ(w.count, 0);
        EXPECT_FALSE(Geometry2D::Overlaps(w, WorldShape(Shape2D::Circle(100), At({0, 0}))));
    }
}

TEST(Geometry2D, CastStopsAtFirstContact) {
    struct Case {
        const char* name;
        Shape2D mover;
        Transform2D from;
        Vector2 motion;
        bool hits;
        float fraction;
        Vector2 normal;
    };
    const Shape2D wall = Shape2D::Rectangle({20, 200}); // x from -10 to 10
    const std::vector<Case> cases = {
        {"circle head on", Shape2D::Circle(5), At({-100, 0}), {100, 0}, true, 0.85f, {-1, 0}},
        {"circle falls short", Shape2D::Circle(5), At({-100, 0}), {80, 0}, false, 1, {}},
        {"box at an angle", Shape2D::Rectangle({10, 10}), At({-100, 0}), {170, 85}, true, 85.0f / 170.0f, {-1, 0}},
        {"fast thin shot passes nothing", Shape2D::Circle(1), At({-1000, 0}), {2000, 0}, true, (1000.0f - 11.0f) / 2000.0f, {-1, 0}},
        {"misses above", Shape2D::Circle(5), At({-100, -120}), {200, 0}, false, 1, {}},
        {"rotated box corner first", Shape2D::Rectangle({10, 10}), At({-100, 0}, Pi / 4), {100, 0}, true,
         (90.0f - 5.0f * std::sqrt(2.0f)) / 100.0f, {-1, 0}},
        {"moving away", Shape2D::Circle(5), At({-15, 0}), {-10, 0}, false, 1, {}},
    };
    for (const Case& c : cases) {
        Geometry2D::CastHit hit;
        const bool got = Geometry2D::Cast(WorldShape(c.mover, c.from), c.motion, WorldShape(wall, At({0, 0})), 0.0f, hit);
        ASSERT_EQ(got, c.hits) << c.name;
        if (!got) continue;
        EXPECT_NEAR(hit.fraction, c.fraction, 1e-4f) << c.name;
        EXPECT_TRUE(hit.normal.IsEqualApprox(c.normal, 1e-3f)) << c.name;
        EXPECT_NEAR(hit.pointOnB.x, -10.0f, 1e-3f) << c.name;
    }
}

TEST(Geometry2D, CastFromContactOnlyStopsWhenHeadingIn) {
    const auto wall = WorldShape(Shape2D::Rectangle({20, 200}), At({0, 0}));
    const auto touching = WorldShape(Shape2D::Circle(5), At({-15.05f, 0})); // inside the 0.1 band
    Geometry2D::CastHit hit;
    EXPECT_TRUE(Geometry2D::Cast(touching, {3, 0}, wall, 0.1f, hit));
    EXPECT_EQ(hit.fraction, 0.0f);
    EXPECT_FALSE(Geometry2D::Cast(touching, {0, 30}, wall, 0.1f, hit)) << "sliding along must stay free";
    EXPECT_FALSE(Geometry2D::Cast(touching, {-3, 0}, wall, 0.1f, hit));
}

TEST(Geometry2D, RayFirstEntry) {
    const auto box = WorldShape(Shape2D::Rectangle({20, 20}), At({0, 0}));
    const auto ball = WorldShape(Shape2D::Circle(10), At({0, 0}));
    Geometry2D::RayHit hit;
    ASSERT_TRUE(Geometry2D::RayCast(box, {-50, 0}, {50, 0}, hit));
    EXPECT_NEAR(hit.fraction, 0.4f, 1e-5f);
    EXPECT_TRUE(hit.normal.IsEqualApprox({-1, 0}));
    ASSERT_TRUE(Geometry2D::RayCast(ball, {0, 50}, {0, -50}, hit));
    EXPECT_TRUE(hit.point.IsEqualApprox({0, 10}, 1e-4f));
    EXPECT_TRUE(hit.normal.IsEqualApprox({0, 1}, 1e-4f));
    EXPECT_FALSE(Geometry2D::RayCast(box, {0, 0}, {50, 0}, hit)) << "a start inside is no hit";
    EXPECT_FALSE(Geometry2D::RayCast(box, {-50, 11}, {50, 11}, hit));
}

#include <random>

// The quick overlap test of a circle against any shape answers as the full separation does,
// over random circles, capsules, boxes and polygons turned and placed anywhere near each other
// (pairs within a hair of touching are left out: there the two may round differently).
TEST(Geometry2D, OverlapsAgreesWithTheSeparationForCirclesAgainstEveryShapeKind) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-60.0f, 60.0f), size(1.0f, 40.0f), turn(-Pi, Pi);
    const Vector2 pentagon[] = {{0, -20}, {19, -6}, {12, 16}, {-12, 16}, {-19, -6}};
    const auto shape = [&](int kind) {
        switch (kind) {
            case 0: return Shape2D::Circle(size(random));
            case 1: return Shape2D::Capsule(size(random) * 0.3f, size(random) + 5.0f);
            case 2: return Shape2D::Rectangle({size(random), size(random)});
            case 3: return Shape2D::ConvexPolygon(Tri);
            default: return Shape2D::ConvexPolygon(pentagon);
        }
    };
    int overlapping = 0, checked = 0;
    for (int i = 0; i < 20000; ++i) {
        const auto circle = WorldShape(Shape2D::Circle(size(random)), At({place(random), place(random)}));
        const auto other = WorldShape(shape(i % 5), At({place(random), place(random)}, turn(random)));
        const float distance = Geometry2D::Separate(circle, other).distance;
        if (std::fabs(distance) < 1e-3f) continue;
        ++checked;
        overlapping += distance < 0.0f;
        ASSERT_EQ(Geometry2D::Overlaps(circle, other), distance < 0.0f) << "case " << i << " distance " << distance;
        ASSERT_EQ(Geometry2D::Overlaps(other, circle), distance < 0.0f) << "case " << i << " swapped";
    }
    // Both answers came up often.
    EXPECT_GT(overlapping, checked / 5);
    EXPECT_LT(overlapping, checked * 4 / 5);
}

// Circles against upright boxes (shots against creatures, creatures against the objective) take
// a shorter path than the general one. The same box given with a fifth corner in the middle of a
// side goes the general way: both must agree on every separation and every cast, whichever of
// the two moves, over circles all round the box, at its sides, corners and grazing it.
TEST(Geometry2D, CircleAgainstUprightBoxAgreesWithTheGeneralPath) {
    std::mt19937 rng(4242);
    const auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::size_t hits = 0, cornerHits = 0, apart = 0;
    for (int i = 0; i < 4000; ++i) {
        const Vector2 size{uniform(4, 40), uniform(4, 40)};
        const Vector2 centre{uniform(-50, 50), uniform(-50, 50)};
        const ConvexShape2D box = WorldShape(Shape2D::Rectangle(size), At(centre, 0.0f, {i % 7 == 0 ? -1.0f : 1.0f, 1.0f}));
        ConvexShape2D general = box; // a point halfway along one side: no longer four corners
        for (int k = 4; k > 1; --k) general.points[k] = general.points[k - 1];
        general.points[1] = (box.points[0] + box.points[1]) * 0.5f;
        general.count = 5;
        const float radius = i % 5 == 0 ? uniform(40, 160) : uniform(1, 12);
        const ConvexShape2D circle = WorldShape(Shape2D::Circle(radius), At(centre + Vector2{uniform(-90, 90), uniform(-90, 90)}));
        const Geometry2D::Separation fast = Geometry2D::Separate(circle, box), slow = Geometry2D::Separate(circle, general);
        ASSERT_NEAR(fast.distance, slow.distance, 1e-3f) << i;
        if (slow.distance > 0.0f) {
            ++apart;
            ASSERT_NEAR(fast.normal.x, slow.normal.x, 1e-4f) << i;
            ASSERT_NEAR(fast.normal.y, slow.normal.y, 1e-4f) << i;
            ASSERT_NEAR(fast.pointOnB.DistanceTo(slow.pointOnB), 0.0f, 1e-3f) << i;
            const Geometry2D::Separation back = Geometry2D::Separate(box, circle), backSlow = Geometry2D::Separate(general, circle);
            ASSERT_NEAR(back.distance, backSlow.distance, 1e-3f) << i;
            ASSERT_NEAR(back.normal.DistanceTo(backSlow.normal), 0.0f, 1e-4f) << i;
            ASSERT_NEAR(back.pointOnB.DistanceTo(backSlow.pointOnB), 0.0f, 1e-3f) << i;
        }
        // Aimed near the box, or anywhere.
        const Vector2 target = i % 3 == 0 ? Vector2{uniform(-100, 100), uniform(-100, 100)}
                                          : centre + Vector2{uniform(-0.6f, 0.6f) * size.x, uniform(-0.6f, 0.6f) * size.y} * 1.8f;
        const Vector2 motion = (target - circle.points[0]) * uniform(0.2f, 1.5f);
        for (int way = 0; way < 2; ++way) {
            Geometry2D::CastHit f, s;
            const bool hf = way == 0 ? Geometry2D::Cast(circle, motion, box, 0.08f, f) : Geometry2D::Cast(box, -motion, circle, 0.08f, f);
            const bool hs = way == 0 ? Geometry2D::Cast(circle, motion, general, 0.08f, s) : Geometry2D::Cast(general, -motion, circle, 0.08f, s);
            if (hf != hs) {
                // Only a graze may go either way: the motion runs along the surface it touches.
                const Geometry2D::CastHit& only = hs ? s : f;
                ASSERT_LT(std::abs(only.normal.Dot(motion.Normalized())), 0.02f) << i << " way " << way;
                continue;
            }
            if (!hs) continue;
            ++hits;
            cornerHits += std::abs(s.normal.x) > 0.05f && std::abs(s.normal.y) > 0.05f;
            ASSERT_NEAR(f.fraction, s.fraction, 2e-4f) << i << " way " << way;
            ASSERT_NEAR(f.normal.DistanceTo(s.normal), 0.0f, 2e-3f) << i << " way " << way;
            ASSERT_NEAR(f.pointOnB.DistanceTo(s.pointOnB), 0.0f, 2e-2f) << i << " way " << way;
        }
    }
    EXPECT_GT(hits, 2000u);
    EXPECT_GT(cornerHits, 200u);
    EXPECT_GT(apart, 1500u);
}

namespace {
// What the overlap and sweep tests answered before they learned shorter ways for some pairs:
// the separation alone, and for a sweep the cast from it.
bool GeneralOverlaps(const ConvexShape2D& a, const ConvexShape2D& b) {
    return a.count > 0 && b.count > 0 && a.bounds.Intersects(b.bounds) && Geometry2D::Separate(a, b).distance < 0.0f;
}
bool GeneralSweepOverlaps(const ConvexShape2D& a, Vector2 motion, const ConvexShape2D& b) {
    if (a.count == 0 || b.count == 0) return false;
    if (!a.bounds.Merge(Rect2(a.bounds.position + motion, a.bounds.size)).Intersects(b.bounds)) return false;
    const Geometry2D::Separation sep = Geometry2D::Separate(a, b);
    if (sep.distance < 0.0f) return true;
    Geometry2D::CastHit hit;
    return motion.LengthSquared() > 0.0f && Geometry2D::CastFrom(a, motion, b, 0.0f, sep, hit);
}

// A beam turned half a radian about the origin, and a 4 x 4 box `clear` off its long side, a
// little behind its middle.
Vector2 BeamSide() { return {std::cos(0.5f), std::sin(0.5f)}; }
Vector2 BeamAcross() { return {-std::sin(0.5f), std::cos(0.5f)}; }
ConvexShape2D Beam() { return WorldShape(Shape2D::Rectangle({100, 6}), At({0, 0}, 0.5f)); }
ConvexShape2D BesideBeam(float clear) {
    const Vector2 u = BeamSide(), v = BeamAcross();
    const Vector2 centre = v * (3.0f + 2.0f * (std::abs(v.x) + std::abs(v.y)) + clear) - u * 30.0f;
    return WorldShape(Shape2D::Rectangle({4, 4}), At(centre));
}
} // namespace

namespace {
// What a circle's centre against a polygon came to before an upright box had a shorter way: the
// same sums, corner by corner for a centre inside, then edge by edge for its distance.
bool EdgeByEdgeOverlaps(const ConvexShape2D& circle, const ConvexShape2D& polygon) {
    if (!circle.bounds.Intersects(polygon.bounds)) return false;
    const Vector2 p = circle.points[0];
    const float radii = circle.radius + polygon.radius;
    const auto corner = [&](int i) { return polygon.points[static_cast<std::size_t>(i % polygon.count)]; };
    bool inside = true;
    for (int i = 0; i < polygon.count; ++i)
        if ((corner(i + 1) - corner(i)).Cross(p - corner(i)) < 0.0f) inside = false;
    if (inside) return true;
    for (int i = 0; i < polygon.count; ++i) {
        const Vector2 a = corner(i), ab = corner(i + 1) - a;
        const float l2 = ab.LengthSquared();
        const Vector2 q = l2 <= 0.0f ? a : a + ab * std::clamp((p - a).Dot(ab) / l2, 0.0f, 1.0f);
        if (p.DistanceSquaredTo(q) < radii * radii) return true;
    }
    return false;
}
} // namespace

// A circle's centre against an upright box (a shot and a creature) is settled from the box's
// sides: the answer is the corner-by-corner and edge-by-edge one, whichever shape comes first,
// for centres inside, on the sides, at exactly the radius from a side or a corner and a hair
// either way, small circles and pits, boxes far from the origin, mirrored ones and boxes given
// turning right.
TEST(Geometry2D, CircleCentreAgainstUprightBoxAnswersAsEdgeByEdge) {
    const auto box = [](Vector2 lo, Vector2 hi) { return WorldShape(Shape2D::Rectangle(hi - lo), At((lo + hi) * 0.5f)); };
    const auto circle = [](Vector2 c, float r) { return WorldShape(Shape2D::Circle(r), At(c)); };
    ConvexShape2D clockwise = box({-10, -10}, {10, 10});
    std::reverse(clockwise.points.begin(), clockwise.points.begin() + 4);
    struct Case {
        const char* name;
        ConvexShape2D shot, b;
        bool overlaps;
    };
    const std::vector<Case> rim = {
        {"centre deep inside", circle({1, 2}, 0.5f), box({-10, -10}, {10, 10}), true},
        {"centre on a side", circle({10, 4}, 0.25f), box({-10, -10}, {10, 10}), true},
        {"centre on a corner", circle({-10, 10}, 0.25f), box({-10, -10}, {10, 10}), true},
        {"a radius from a side", circle({13, 0}, 3), box({-10, -10}, {10, 10}), false},
        {"a hair less than a radius from a side", circle({12.999f, 0}, 3), box({-10, -10}, {10, 10}), true},
        {"a radius from a corner", circle({13, 14}, 5), box({-10, -10}, {10, 10}), false},
        {"a hair less than a radius from a corner", circle({13, 14}, 5.001f), box({-10, -10}, {10, 10}), true},
        {"well apart beside a corner", circle({14, 15}, 5), box({-10, -10}, {10, 10}), false},
        {"a pit's centre beside a box", circle({325, 0}, 320), box({-10, -10}, {10, 10}), true},
        // (Not a shape the world makes: the corner-by-corner test finds no inside to it.)
        {"inside a box given turning right", circle({1, 2}, 0.5f), clockwise, false},
        {"near a box given turning right", circle({12, 0}, 3), clockwise, true},
    };
    for (const Case& c : rim) {
        EXPECT_EQ(EdgeByEdgeOverlaps(c.shot, c.b), c.overlaps) << c.name;
        EXPECT_EQ(Geometry2D::Overlaps(c.shot, c.b), c.overlaps) << c.name;
        EXPECT_EQ(Geometry2D::Overlaps(c.b, c.shot), c.overlaps) << c.name << " (swapped)";
    }

    std::mt19937 rng(6174);
    const auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    int overlapping = 0, outsideOverlapping = 0;
    const int count = 40000;
    for (int i = 0; i < count; ++i) {
        const Vector2 centre = i % 4 == 0 ? Vector2{uniform(-3000, 3000), uniform(-3000, 3000)} : Vector2{uniform(-50, 50), uniform(-50, 50)};
        const Vector2 size{uniform(2, 60), uniform(2, 60)};
        const ConvexShape2D b = WorldShape(Shape2D::Rectangle(size), At(centre, 0.0f, {i % 7 == 0 ? -1.0f : 1.0f, 1.0f}));
        const float radius = i % 5 == 0 ? uniform(40, 340) : uniform(0.5f, 12);
        const Vector2 reach = size * 0.5f + Vector2{radius, radius} * 1.2f;
        Vector2 at = centre + Vector2{uniform(-reach.x, reach.x), uniform(-reach.y, reach.y)};
        // Some centres right at a side's or a corner's reach (to the rounding of the sums).
        if (i % 9 == 0) at = Vector2{centre.x + size.x * 0.5f + radius, centre.y + uniform(-0.5f, 0.5f) * size.y};
        if (i % 11 == 0) at = b.points[static_cast<std::size_t>(i) % 4] + Vector2{0.6f, -0.8f} * radius;
        const ConvexShape2D shot = circle(at, radius);
        const bool want = EdgeByEdgeOverlaps(shot, b);
        ASSERT_EQ(Geometry2D::Overlaps(shot, b), want) << "case " << i;
        ASSERT_EQ(Geometry2D::Overlaps(b, shot), want) << "case " << i << " (swapped)";
        overlapping += want;
        outsideOverlapping += want && !b.bounds.HasPoint(at);
    }
    // Both answers came up often, and many a centre outside the box still reached it.
    EXPECT_GT(overlapping, count / 5);
    EXPECT_LT(overlapping, count * 4 / 5);
    EXPECT_GT(outsideOverlapping, count / 10);
}

// A creature's upright box against plain polygons (boxes, turned beams, cones, a pentagon) and
// against circles whose centre lies in it: the overlap and sweep tests answer exactly what the
// general separation and cast answer, whichever shape comes first, deep inside, far apart, and
// touching at a corner, along an edge or at the end of a sweep.
TEST(Geometry2D, UprightBoxesAgainstPolygonsAndCirclesAnswerAsTheGeneralTest) {
    const Vector2 cone[] = {{0, 0}, {30, -9}, {30, 9}};
    const Vector2 pentagon[] = {{0, -20}, {19, -6}, {12, 16}, {-12, 16}, {-19, -6}};
    const Vector2 diamond[] = {{10, 0}, {20, 10}, {10, 20}, {0, 10}};
    const auto box = [](Vector2 lo, Vector2 hi) { return WorldShape(Shape2D::Rectangle(hi - lo), At((lo + hi) * 0.5f)); };
    const auto check = [](const ConvexShape2D& a, const ConvexShape2D& b, Vector2 motion, const std::string& what) {
        ASSERT_EQ(Geometry2D::Overlaps(a, b), GeneralOverlaps(a, b)) << what;
        ASSERT_EQ(Geometry2D::Overlaps(b, a), GeneralOverlaps(b, a)) << what << " (swapped)";
        ASSERT_EQ(Geometry2D::SweepOverlaps(a, motion, b), GeneralSweepOverlaps(a, motion, b)) << what << " (a moves)";
        ASSERT_EQ(Geometry2D::SweepOverlaps(b, -motion, a), GeneralSweepOverlaps(b, -motion, a)) << what << " (b moves)";
    };

    // Exact placements at the rim.
    struct Case {
        const char* name;
        ConvexShape2D a, b;
        Vector2 motion;
        bool overlaps; // the general answer, to show the case is the one meant
        int sweeps = -1; // the general sweep's answer (1 or 0), where the case is about the sweep
    };
    const ConvexShape2D tri = WorldShape(Shape2D::ConvexPolygon(Tri), At({0, 0}));
    const ConvexShape2D dia = WorldShape(Shape2D::ConvexPolygon(diamond), At({0, 0}));
    const std::vector<Case> rim = {
        {"corner on a triangle's long side", box({10, 10}, {15, 15}), tri, {3, 3}, false},
        {"corner on a diamond's side", box({15, -5}, {25, 5}), dia, {2, -1}, false},
        {"corner just inside a diamond's side", box({15, -5}, {25, 5.1f}), dia, {2, -1}, true},
        {"swept until a corner meets a side", box({13, 13}, {18, 18}), tri, {-3, -3}, false},
        {"deep in a cone", box({100, -10}, {120, 10}), WorldShape(Shape2D::ConvexPolygon(cone), At({0, 0}, 0, {20, 20})), {4, 0}, true},
        // Within reach of both long sides' lines, but behind the tip (only the box's own side parts
        // them), and swept up past the tip.
        {"a tall box behind a cone's tip", box({-6, -15}, {-1, 15}), WorldShape(Shape2D::ConvexPolygon(cone), At({0, 0}, 0, {20, 20})), {8, 200}, false},
        {"beside a cone's tip", box({-30, -5}, {-0.5f, 5}), WorldShape(Shape2D::ConvexPolygon(cone), At({0, 0}, 0, {20, 20})), {0.4f, 0}, false},
        {"centre on a side", WorldShape(Shape2D::Circle(3), At({10, 4})), box({-10, -10}, {10, 10}), {5, 0}, true},
        {"centre on a corner", WorldShape(Shape2D::Circle(3), At({10, 10})), box({-10, -10}, {10, 10}), {5, 5}, true},
        {"centre deep inside", WorldShape(Shape2D::Circle(0.5f), At({1, 2})), box({-10, -10}, {10, 10}), {0, 0}, true},
        {"circle touching a side", WorldShape(Shape2D::Circle(3), At({13, 0})), box({-10, -10}, {10, 10}), {4, 0}, false},
        // Apart where the sweep starts, and then kept apart only by the line of the motion (past a
        // corner, diagonally), by a beam's long side (sliding along it), or not at all.
        {"swept diagonally past a corner", box({-21, -8.95f}, {-19, -6.95f}), box({0, 0}, {10, 10}), {40, 40}, false, 0},
        {"swept diagonally into a corner", box({-21, -9.05f}, {-19, -7.05f}), box({0, 0}, {10, 10}), {40, 40}, false, 1},
        {"slid along a beam's side", BesideBeam(0.05f), Beam(), BeamSide() * 60.0f, false, 0},
        {"slid along a beam's side, drifting into it", BesideBeam(0.05f), Beam(), BeamSide() * 60.0f + BeamAcross() * -0.1f, false, 1},
        {"swept past a cone's tip", box({-26, 12}, {-6, 20}), WorldShape(Shape2D::ConvexPolygon(cone), At({0, 0}, 0, {20, 20})), {30, 0}, false, 0},
        // Apart where the sweep starts and in the polygon where it ends (deep in, just in, or just
        // touching), or on its far side having passed through it.
        {"swept deep into a cone", box({-12, -2}, {-4, 2}), WorldShape(Shape2D::ConvexPolygon(cone), At({0, 0}, 0, {20, 20})), {60, 1}, false, 1},
        {"swept onto a diamond's corner, face first", box({-6, 8}, {-2, 12}), dia, {2.05f, 0}, false, 1},
        {"swept until a face meets a diamond's corner", box({-6, 8}, {-2, 12}), dia, {2, 0}, false, 0},
        {"swept through a thin beam in one step", box(BeamAcross() * 15.0f - Vector2{2, 2}, BeamAcross() * 15.0f + Vector2{2, 2}), Beam(), BeamAcross() * -30.0f, false, 1},
        {"swept down onto a box's corner", box({-21, 12}, {-11, 22}), box({0, 0}, {10, 10}), {14, -4}, false, 1},
    };
    for (const Case& c : rim) {
        EXPECT_EQ(GeneralOverlaps(c.a, c.b), c.overlaps) << c.name;
        if (c.sweeps >= 0) {
            EXPECT_EQ(GeneralSweepOverlaps(c.a, c.motion, c.b), c.sweeps == 1) << c.name;
        }
        check(c.a, c.b, c.motion, c.name);
    }

    // A crowd of boxes round every kind of plain polygon, some of them large, some of them far out.
    std::mt19937 rng(5150);
    const auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    int overlapping = 0, swept = 0, count = 0;
    for (int i = 0; i < 30000; ++i) {
        const Vector2 centre = i % 4 == 0 ? Vector2{uniform(-3000, 3000), uniform(-3000, 3000)} : Vector2{uniform(-50, 50), uniform(-50, 50)};
        ConvexShape2D poly;
        switch (i % 5) {
            case 0: poly = WorldShape(Shape2D::Rectangle({uniform(4, 60), uniform(4, 60)}), At(centre, uniform(-Pi, Pi))); break;
            case 1: poly = WorldShape(Shape2D::Rectangle({uniform(4, 60), uniform(4, 60)}), At(centre)); break;
            case 2: poly = WorldShape(Shape2D::ConvexPolygon(cone), At(centre, uniform(-Pi, Pi), Vector2{1, 1} * uniform(1, 20))); break;
            case 3: poly = WorldShape(Shape2D::ConvexPolygon(Tri), At(centre, uniform(-Pi, Pi), {i % 3 ? 1.0f : -1.0f, 1.0f})); break;
            default: poly = WorldShape(Shape2D::ConvexPolygon(pentagon), At(centre, uniform(-Pi, Pi))); break;
        }
        const Vector2 reach = poly.bounds.size * 0.6f + Vector2{20, 20};
        const Vector2 at = poly.bounds.Center() + Vector2{uniform(-reach.x, reach.x), uniform(-reach.y, reach.y)};
        const Vector2 size{uniform(2, 40), uniform(2, 40)};
        const ConvexShape2D creature = box(at - size * 0.5f, at + size * 0.5f);
        const Vector2 motion = i % 6 == 0 ? Vector2{} : Vector2{uniform(-30, 30), uniform(-30, 30)};
        check(creature, poly, motion, "case " + std::to_string(i));
        if (HasFailure()) return;
        overlapping += GeneralOverlaps(creature, poly);
        swept += GeneralSweepOverlaps(creature, motion, poly);
        // A shot at a random spot of the same box.
        const ConvexShape2D shot = WorldShape(Shape2D::Circle(uniform(0.5f, 6)), At(at + Vector2{uniform(-0.6f, 0.6f) * size.x, uniform(-0.6f, 0.6f) * size.y}));
        check(shot, creature, motion, "shot " + std::to_string(i));
        if (HasFailure()) return;
        ++count;
    }
    // Both answers came up often.
    EXPECT_GT(overlapping, count / 5);
    EXPECT_LT(overlapping, count * 4 / 5);
    EXPECT_GT(swept, overlapping + count / 20);
}

// A polygon made ready once and then tested against many creature boxes (a flame over a crowd)
// must settle exactly what Overlaps settles for the same pair: whenever it gives a verdict, it is
// Overlaps' answer, for boxes deep inside, far off, on its corners and along its edges, turned
// polygons far from the origin (where the rounding margin grows) and polygons that give none.
TEST(Geometry2D, ReadyPolygonVerdictsAnswerAsOverlaps) {
    const Vector2 cone[] = {{0, 0}, {30, -9}, {30, 9}};
    const Vector2 pentagon[] = {{0, -20}, {19, -6}, {12, 16}, {-12, 16}, {-19, -6}};
    const auto box = [](Vector2 lo, Vector2 hi) { return WorldShape(Shape2D::Rectangle(hi - lo), At((lo + hi) * 0.5f)); };
    const auto verdict = [](const ConvexShape2D& b, const ConvexShape2D& poly) {
        Geometry2D::PlainPolygon ready;
        Geometry2D::PreparePlainPolygon(poly, ready);
        Vector2 lo, hi;
        EXPECT_TRUE(Geometry2D::UprightBox(b, lo, hi));
        return Geometry2D::UprightBoxPolygonVerdict(b, lo, hi, ready);
    };

    // Placements at the rim, and polygons that cannot be made ready (turning right, rounded).
    const ConvexShape2D tri = WorldShape(Shape2D::ConvexPolygon(Tri), At({0, 0}));
    const ConvexShape2D square = box({0, 0}, {10, 10});
    ConvexShape2D clockwise = tri;
    std::swap(clockwise.points[1], clockwise.points[2]);
    struct Case {
        const char* name;
        ConvexShape2D b, poly;
        int expected; // 2: any verdict that agrees with Overlaps
    };
    const std::vector<Case> cases = {
        {"corner on a triangle's long side", box({10, 10}, {15, 15}), tri, 0},
        {"side along a square's side", box({10, 2}, {14, 8}), square, 0},
        {"a hair inside a square's side", box({9.9995f, 2}, {14, 8}), square, 0},
        {"just inside a square's side", box({9.99f, 2}, {14, 8}), square, 1},
        {"well inside a square", box({2, 2}, {8, 8}), square, 1},
        {"wholly round a square", box({-5, -5}, {15, 15}), square, 1},
        {"beside a square", box({11, 2}, {14, 8}), square, -1},
        {"beyond a triangle's long side", box({11, 11}, {15, 15}), tri, -1},
        {"a triangle turning right", box({2, 2}, {4, 4}), clockwise, 0},
        {"rounded square", box({2, 2}, {4, 4}), WorldShape(Shape2D::Capsule(3, 20), At({0, 0})), 0},
    };
    for (const Case& c : cases) {
        const int v = verdict(c.b, c.poly);
        EXPECT_EQ(v, c.expected) << c.name;
        if (v != 0) {
            EXPECT_EQ(v > 0, Geometry2D::Overlaps(c.b, c.poly)) << c.name;
        }
    }

    std::mt19937 rng(8128);
    const auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    int settled[3] = {};
    for (int i = 0; i < 40000; ++i) {
        const Vector2 centre = i % 4 == 0 ? Vector2{uniform(-5000, 5000), uniform(-5000, 5000)} : Vector2{uniform(-50, 50), uniform(-50, 50)};
        ConvexShape2D poly;
        switch (i % 5) {
            case 0: poly = WorldShape(Shape2D::Rectangle({uniform(4, 300), uniform(4, 30)}), At(centre, uniform(-Pi, Pi))); break;
            case 1: poly = WorldShape(Shape2D::Rectangle({uniform(4, 60), uniform(4, 60)}), At(centre)); break;
            case 2: poly = WorldShape(Shape2D::ConvexPolygon(cone), At(centre, uniform(-Pi, Pi), Vector2{1, 1} * uniform(1, 20))); break;
            case 3: poly = WorldShape(Shape2D::ConvexPolygon(Tri), At(centre, uniform(-Pi, Pi))); break;
            default: poly = WorldShape(Shape2D::ConvexPolygon(pentagon), At(centre, uniform(-Pi, Pi))); break;
        }
        // Boxes all over the polygon's box and round it, and some snapped onto a corner of it.
        const Vector2 reach = poly.bounds.size * 0.6f + Vector2{20, 20};
        Vector2 at = poly.bounds.Center() + Vector2{uniform(-reach.x, reach.x), uniform(-reach.y, reach.y)};
        const Vector2 size{uniform(2, 40), uniform(2, 40)};
        if (i % 7 == 0) at = poly.points[static_cast<std::size_t>(i) % static_cast<std::size_t>(poly.count)] + size * 0.5f;
        const ConvexShape2D creature = box(at - size * 0.5f, at + size * 0.5f);
        const int v = verdict(creature, poly);
        ++settled[v + 1];
        if (v != 0) {
            ASSERT_EQ(v > 0, Geometry2D::Overlaps(creature, poly)) << "case " << i;
        }
    }
    // Both verdicts came up often, and the rim was left to the separation.
    EXPECT_GT(settled[0], 8000);
    EXPECT_GT(settled[2], 8000);
    EXPECT_GT(settled[1], 0);
}
