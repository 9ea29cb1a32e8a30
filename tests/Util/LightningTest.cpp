// The jagged lightning line: segment counts by length, exact endpoints, jags on the
// perpendicular within their reach (wider only where the crossing bias applies), chains that
// pass through every target, draws from the process-wide generator only, and the fades.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"
#include "Global/Rand.h"
#include "Util/Lightning.h"

namespace {

using Engine::Vector2;

class LightningTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::RandomGenerator::Global().SetSeed(112); }
    Lightning line;
};

TEST_F(LightningTest, SegmentsGrowWithLengthOnlyAndTheEndpointsAreExact) {
    struct Case {
        Vector2 start, end;
        int points;
    };
    const Case cases[] = {
        {{0, 0}, {100, 0}, 3},           // 2 segments
        {{0, 0}, {300, 0}, 5},           // 4 segments
        {{10, 20}, {10, 169}, 3},        // shorter than 150: still 2
        {{0, 0}, {0, 150}, 3},           // exactly two densities
        {{-5, 7}, {175, 247}, 5},        // a diagonal of 300
        {{40, 40}, {40, 40}, 3},         // no length at all
        {{0, 0}, {1700, 0}, 23},         // 22 segments
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.x << "," << c.start.y << " -> " << c.end.x << "," << c.end.y);
        line.CreateLine(c.start, c.end, true);
        const std::vector<Vector2>& points = line.GetPoints();
        ASSERT_EQ(static_cast<int>(points.size()), c.points);
        EXPECT_EQ(points.front(), c.start);
        EXPECT_EQ(points.back(), c.end);
        for (const Vector2 p : points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST_F(LightningTest, ClearingIsAskedForAndAChainPassesThroughEveryTarget) {
    line.CreateLine({0, 0}, {100, 0});
    line.CreateLine({100, 0}, {400, 0});
    EXPECT_EQ(line.GetPointCount(), 3 + 5) << "appended without clearing";
    line.CreateLine({0, 0}, {100, 0}, true);
    EXPECT_EQ(line.GetPointCount(), 3);

    line.ClearPoints();
    const std::vector<Vector2> targets{{200, 0}, {200, 300}, {260, 300}};
    line.CreateChain({0, 0}, targets);
    const std::vector<Vector2>& points = line.GetPoints();
    ASSERT_EQ(points.size(), 3u + 5u + 3u);
    EXPECT_EQ(points[0], Vector2(0, 0));
    EXPECT_EQ(points[2], targets[0]);
    EXPECT_EQ(points[3], targets[0]);
    EXPECT_EQ(points[7], targets[1]);
    EXPECT_EQ(points[8], targets[1]);
    EXPECT_EQ(points.back(), targets[2]);
}

// Over a few thousand lines of every direction and length: each inner point lies on the
// perpendicular through its place on the straight line, at most 40 off it, or 80 where the
// previous jag leaned to the same side as this point's preferred side.
TEST_F(LightningTest, EveryInnerPointLiesOnItsPerpendicularWithinReach) {
    Engine::RandomGenerator layout(977);
    int biased = 0, beyond40 = 0;
    for (int n = 0; n < 3000; ++n) {
        const Vector2 start(static_cast<float>(layout.RandfRange(-2000, 2000)), static_cast<float>(layout.RandfRange(-2000, 2000)));
        const Vector2 end(static_cast<float>(layout.RandfRange(-2000, 2000)), static_cast<float>(layout.RandfRange(-2000, 2000)));
        line.Positive = n % 2 == 0;
        line.CreateLine(start, end, true);
        const std::vector<Vector2>& points = line.GetPoints();
        const double dx = end.x - start.x, dy = end.y - start.y;
        const double length = std::hypot(dx, dy);
        const int segments = std::max(2, static_cast<int>(length / 75.0));
        ASSERT_EQ(static_cast<int>(points.size()), segments + 1);
        const double ux = dx / length, uy = dy / length;
        const double tx = -uy, ty = ux;
        double previous = 0.0; // the last offset along the tangent
        for (int i = 0; i + 1 < segments; ++i) {
            const Vector2 p = points[static_cast<std::size_t>(i) + 1];
            const double rx = p.x - start.x, ry = p.y - start.y;
            const double along = rx * ux + ry * uy;
            const double off = rx * tx + ry * ty;
            // float points a few thousand units out: a small tolerance
            ASSERT_NEAR(along, length * (i + 1) / segments, 0.02) << "line " << n << " point " << i;
            const double preferred = (line.Positive == (i % 2 == 0)) ? 1.0 : -1.0;
            const bool bias = i > 0 && previous * preferred > 0.0;
            // A previous jag within rounding of the line may lean either way.
            const bool may_bias = i > 0 && previous * preferred > -0.05;
            ASSERT_LE(std::abs(off), (may_bias ? 80.0 : 40.0) + 0.02) << "line " << n << " point " << i;
            biased += bias;
            beyond40 += std::abs(off) > 40.02;
            previous = off;
        }
    }
    EXPECT_GT(biased, 1000);
    EXPECT_GT(beyond40, 100) << "the bias does widen the reach";
}

TEST_F(LightningTest, JagsComeFromTheProcessWideGeneratorAndLeaveTheRunsAlone) {
    Rand::Init(5, 0);
    const std::uint64_t run_state = Rand::GetState();
    Engine::RandomGenerator::Global().SetSeed(7);
    line.CreateLine({0, 0}, {900, 300}, true);
    const std::vector<Vector2> first = line.GetPoints();
    Engine::RandomGenerator::Global().SetSeed(7);
    line.CreateLine({0, 0}, {900, 300}, true);
    EXPECT_EQ(line.GetPoints(), first) << "the same seed gives the same bolt";
    line.CreateLine({0, 0}, {900, 300}, true);
    EXPECT_NE(line.GetPoints(), first);
    EXPECT_EQ(Rand::GetState(), run_state);
}

// The line as it was first written, point by point through AddPoint: the line written in place
// must match it bit for bit, and leave the generator where it left it.
void AddLinePointByPoint(const Lightning& settings, std::vector<Vector2>& points, Vector2 start, Vector2 end) {
    points.push_back(start);
    const double dx = static_cast<double>(end.x) - start.x;
    const double dy = static_cast<double>(end.y) - start.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    const double density = settings.SegmentDensity > 0.0 ? settings.SegmentDensity : 75.0;
    const int segments = static_cast<int>(std::clamp(std::floor(distance / density), 2.0, 100000.0));
    const double step = distance / segments;
    const double ux = distance > 0.0 ? dx / distance : 0.0;
    const double uy = distance > 0.0 ? dy / distance : 0.0;
    const double tx = -uy, ty = ux;
    Engine::RandomGenerator& random = Engine::RandomGenerator::Global();
    double cx = start.x, cy = start.y, px = 0.0, py = 0.0;
    bool has_previous = false;
    for (int i = 0; i <= segments - 2; ++i) {
        cx += ux * step;
        cy += uy * step;
        const bool tangent_side = settings.Positive ? (i % 2 == 0) : (i % 2 == 1);
        const double sx = tangent_side ? tx : -tx, sy = tangent_side ? ty : -ty;
        const double bias = has_previous && (px * sx + py * sy) > 0.0 ? settings.CrossingBias : 1.0;
        const double amount = settings.Jaggedness * random.RandfRange(-Lightning::JagReach * bias, Lightning::JagReach * bias);
        px = sx * amount;
        py = sy * amount;
        has_previous = true;
        points.push_back({static_cast<float>(cx + px), static_cast<float>(cy + py)});
    }
    points.push_back(end);
}

bool SameBits(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](Vector2 p, Vector2 q) {
               return std::bit_cast<std::uint32_t>(p.x) == std::bit_cast<std::uint32_t>(q.x) &&
                      std::bit_cast<std::uint32_t>(p.y) == std::bit_cast<std::uint32_t>(q.y);
           });
}

// A line drawn anew is worked out only when first used: whenever that is, whatever the
// settings and the generator did meanwhile, and however it is used, its points are those of
// the point-by-point line, and the generator moved on at once as that line moved it.
TEST_F(LightningTest, LinesMatchThePointByPointLineBitForBit) {
    Engine::RandomGenerator cases(4242);
    std::vector<Vector2> expected;
    for (int n = 0; n < 4000; ++n) {
        // Mostly strike-sized lines (two or three segments), some across the field, some of
        // no length; settings varied, appended to what is there about a third of the time.
        const double reach = n % 5 == 0 ? 3000.0 : 160.0;
        const Vector2 start(static_cast<float>(cases.RandfRange(-2000, 2000)), static_cast<float>(cases.RandfRange(-2000, 2000)));
        const Vector2 end = n % 97 == 0 ? start
                                        : start + Vector2(static_cast<float>(cases.RandfRange(-reach, reach)),
                                                          static_cast<float>(cases.RandfRange(-reach, reach)));
        line.Positive = cases.RandiRange(0, 1) == 1;
        line.Jaggedness = n % 7 == 0 ? cases.RandfRange(0.0, 12.0) : 5.0;
        line.SegmentDensity = n % 11 == 0 ? cases.RandfRange(-10.0, 150.0) : 75.0;
        line.CrossingBias = n % 13 == 0 ? cases.RandfRange(0.5, 3.0) : 2.0;
        const bool clear = cases.RandiRange(0, 2) != 0 || expected.size() > 400;
        if (clear) expected.clear();

        const std::uint64_t seed = cases.NextU64();
        Engine::RandomGenerator::Global().SetSeed(seed);
        AddLinePointByPoint(line, expected, start, end);
        const std::uint64_t expected_state = Engine::RandomGenerator::Global().GetState();
        Engine::RandomGenerator::Global().SetSeed(seed);
        line.CreateLine(start, end, clear);
        ASSERT_EQ(Engine::RandomGenerator::Global().GetState(), expected_state) << "line " << n;

        // Then, before the points are used: nothing, or the settings change and the generator
        // draws on; and the use: none yet (the next line may append to this one), a read, a
        // count, the drawn rectangle, or a point added.
        if (cases.RandiRange(0, 1) == 1) {
            line.Positive = !line.Positive;
            line.Jaggedness += 3.0;
            line.SegmentDensity = 20.0;
            line.CrossingBias = 9.0;
            Engine::RandomGenerator::Global().NextU64();
        }
        switch (cases.RandiRange(0, 4)) {
        case 0: continue;
        case 1: break;
        case 2: ASSERT_EQ(line.GetPointCount(), static_cast<int>(expected.size())) << "line " << n; break;
        case 3: ASSERT_TRUE(line.GetDrawRect().has_value()); break;
        case 4:
            line.AddPoint(end);
            expected.push_back(end);
            break;
        }
        ASSERT_TRUE(SameBits(line.GetPoints(), expected)) << "line " << n;
    }
}

TEST_F(LightningTest, ALineDrawnAnewIsDroppedByClearingOrReplacingAndChangedAfterItIsWorkedOut) {
    const auto reference = [](Vector2 start, Vector2 end) {
        Engine::RandomGenerator::Global().SetSeed(31);
        std::vector<Vector2> points;
        AddLinePointByPoint(Lightning(), points, start, end);
        return points;
    };
    const std::vector<Vector2> bolt = reference({0, 0}, {300, 0});
    ASSERT_EQ(bolt.size(), 5u);

    Engine::RandomGenerator::Global().SetSeed(31);
    line.CreateLine({0, 0}, {300, 0}, true);
    line.ClearPoints();
    EXPECT_EQ(line.GetPointCount(), 0);
    line.CreateLine({0, 0}, {300, 0}, true);
    line.SetPoints({{1, 2}, {3, 4}});
    EXPECT_EQ(line.GetPoints(), (std::vector<Vector2>{{1, 2}, {3, 4}}));

    Engine::RandomGenerator::Global().SetSeed(31);
    line.CreateLine({0, 0}, {300, 0}, true);
    line.SetPointPosition(4, {7, 7});
    line.RemovePoint(0);
    std::vector<Vector2> changed(bolt.begin() + 1, bolt.end());
    changed.back() = {7, 7};
    EXPECT_TRUE(SameBits(line.GetPoints(), changed));
}

TEST(LightningFadeTest, FadesEndTransparentAndSayFinishedTheLowOneStartingFaint) {
    Engine::SceneTree tree;
    for (const bool low : {false, true}) {
        SCOPED_TRACE(low);
        Lightning* line = static_cast<Lightning*>(tree.GetRoot()->AddChild(Lightning::Make("Bolt")));
        ASSERT_NE(line, nullptr);
        ASSERT_NE(line->Player, nullptr);
        int finished = 0;
        line->Finished.Connect([&finished] { ++finished; });
        line->CreateLine({0, 0}, {300, 0});
        low ? line->FadeOutStartLow() : line->FadeOut();
        EXPECT_FLOAT_EQ(line->GetModulate().a, low ? Lightning::LowStartAlpha : 1.0f);
        for (int i = 0; i < 60 && finished == 0; ++i) tree.Step(1.0 / 60.0);
        EXPECT_EQ(finished, 1);
        EXPECT_FLOAT_EQ(line->GetModulate().a, 0.0f);
        EXPECT_EQ(line->GetPointCount(), 5) << "the points stay until the next clearing";
        line->QueueFree();
        tree.Step(1.0 / 60.0);
    }
}

} // namespace
