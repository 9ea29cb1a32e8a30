#include <gtest/gtest.h>

#include <random>

#include "Engine/Physics/AreaProbe2D.h"

using namespace Engine;

namespace {
ConvexShape2D World(const Shape2D& shape, Vector2 at, float rotation, Vector2 scale = {1, 1}) {
    ConvexShape2D w;
    shape.ToWorld(Transform2D::FromParts(at, rotation, scale), w);
    return w;
}
} // namespace

// Boxes of every size thrown at pits, cones, beams, capsules and mirrored polygons: a box the
// probe calls inside overlaps the shape whatever lies in it (its full rectangle and a dot at
// any corner), one it calls outside touches it nowhere; and it leaves few undecided.
TEST(AreaProbe2D, NeverContradictsTheExactTestAndDecidesMostBoxes) {
    std::mt19937 rng(5);
    const auto u = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const Vector2 cone[] = {{0, 0}, {30, -9}, {30, 9}};
    const std::vector<ConvexShape2D> areas = {
        World(Shape2D::Circle(337), {120, -40}, 0),
        World(Shape2D::ConvexPolygon(cone), {-300, 200}, 0.7f, {20, 20}),
        World(Shape2D::ConvexPolygon(cone), {-300, 200}, 2.1f, {-20, 20}), // mirrored: wound the other way
        World(Shape2D::Rectangle({1000, 40}), {0, 0}, 0.3f),
        World(Shape2D::Capsule(40, 420), {50, 50}, -1.0f),
        World(Shape2D::Circle(20), {3000, 3000}, 0), // far from the origin
        World(Shape2D::Capsule(30, 200), {-80, 10}, 0.4f, {1, 0}), // squashed to a round dot
    };
    for (std::size_t k = 0; k < areas.size(); ++k) {
        AreaProbe2D probe;
        probe.Make(&areas[k]);
        ASSERT_TRUE(probe.IsReady()) << k;
        int decided = 0, inside = 0;
        const int n = 4000;
        const Rect2 around = areas[k].bounds.Grow(60);
        for (int i = 0; i < n; ++i) {
            const Vector2 size{u(0.0f, 50.0f), u(0.0f, 50.0f)};
            const Rect2 box({u(around.position.x, around.End().x), u(around.position.y, around.End().y)}, size);
            const int verdict = probe.Classify(box);
            if (verdict == 0) continue;
            ++decided;
            inside += verdict > 0;
            ConvexShape2D filled = World(Shape2D::Rectangle(box.size), box.Center(), 0);
            const bool overlaps = Geometry2D::Overlaps(filled, areas[k]);
            for (Vector2 corner : {box.position, box.End(), Vector2{box.position.x, box.End().y}}) {
                ConvexShape2D dot = World(Shape2D::Circle(0.0f), corner, 0);
                dot.radius = 0.0f;
                dot.UpdateBounds();
                if (verdict > 0) {
                    EXPECT_TRUE(Geometry2D::Overlaps(dot, areas[k])) << k << " corner of " << i;
                }
            }
            if (verdict > 0) EXPECT_TRUE(overlaps) << k << " box " << i;
            else EXPECT_FALSE(overlaps) << k << " box " << i;
        }
        EXPECT_GT(decided, n * 8 / 10) << k;
        EXPECT_GT(inside, 0) << k;
    }
    AreaProbe2D none;
    none.Make(nullptr);
    EXPECT_FALSE(none.IsReady());
    EXPECT_EQ(none.Classify(Rect2(0, 0, 10, 10)), 0);
}
