#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "Engine/Canvas/Curve2D.h"
#include "Engine/Canvas/Path2D.h"
#include "Engine/Canvas/PathFollow2D.h"

using namespace Engine;

namespace {

// A circle of radius 100 about the origin, as the usual four Bezier quarter arcs.
Curve2D BezierCircle() {
    const float k = 0.5522847f * 100.0f;
    Curve2D c;
    c.AddPoint({100, 0}, {0, -k}, {0, k});
    c.AddPoint({0, 100}, {k, 0}, {-k, 0});
    c.AddPoint({-100, 0}, {0, k}, {0, -k});
    c.AddPoint({0, -100}, {-k, 0}, {k, 0});
    c.AddPoint({100, 0}, {0, -k}, {0, k});
    return c;
}

// The same circle from 72 points and no handles.
Curve2D PolygonCircle() {
    Curve2D c;
    for (int i = 0; i <= 72; ++i) c.AddPoint(Vector2::FromAngle(Tau * float(i) / 72.0f) * 100.0f);
    return c;
}

} // namespace

TEST(Curve, CircleOfRadius100HasTheRightLengthAndSamples) {
    for (Curve2D curve : {BezierCircle(), PolygonCircle()}) {
        EXPECT_NEAR(curve.GetBakedLength(), 628.3f, 628.3f * 0.005f);
        const float quarter = curve.GetBakedLength() / 4.0f;
        EXPECT_TRUE(curve.SampleBaked(0).IsEqualApprox({100, 0}, 0.01f));
        EXPECT_TRUE(curve.SampleBaked(quarter).IsEqualApprox({0, 100}, 1.0f));
        EXPECT_TRUE(curve.SampleBaked(quarter * 2).IsEqualApprox({-100, 0}, 1.0f));
        // every sample lies on the circle, every tangent across the radius
        for (float d = 0; d < curve.GetBakedLength(); d += 37.0f) {
            Vector2 p, t;
            curve.SampleBakedWithTangent(d, p, t);
            EXPECT_NEAR(p.Length(), 100.0f, 0.5f);
            EXPECT_NEAR(std::fabs(t.Dot(p.Normalized())), 0.0f, 0.06f);
        }
        // out of range is clamped
        EXPECT_TRUE(curve.SampleBaked(-50).IsEqualApprox({100, 0}, 0.01f));
        EXPECT_TRUE(curve.SampleBaked(1e9f).IsEqualApprox({100, 0}, 0.5f));
    }
}

TEST(Curve, ClosestOffsetAndPoint) {
    Curve2D line;
    line.AddPoint({0, 0});
    line.AddPoint({100, 0});
    line.AddPoint({100, 50});
    struct Case {
        Vector2 point;
        float offset;
    };
    const Case cases[] = {{{30, 20}, 30}, {{-40, -40}, 0}, {{130, 20}, 120}, {{500, 500}, 150}, {{99, 1}, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_NEAR(line.GetClosestOffset(c.point), c.offset, 1.0f);
    }
    const Curve2D circle = BezierCircle();
    EXPECT_TRUE(circle.GetClosestPoint({0, 300}).IsEqualApprox({0, 100}, 1.0f));
    EXPECT_NEAR(circle.GetClosestOffset({0, -300}), circle.GetBakedLength() * 0.75f, 2.0f);
}

// The closest-offset search passes runs of segments by their boxes: over many seeded tracks (wavy,
// straight, looping over themselves, small and huge, the baked points few or thousands) it must
// answer what the walk over every segment answers, bit for bit: for points near and far, on
// baked points and halfway between them, and at the middle of a circle, where every segment is
// about equally near and the first of the nearest must win.
TEST(Curve, ClosestOffsetPassingFarRunsIsTheWalksAnswerBitForBit) {
    std::mt19937 random(60613);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto between = [&](float lo, float hi) { return lo + (hi - lo) * unit(random); };
    const auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
    int tracks = 0, points = 0;
    for (int track = 0; track < 160; ++track) {
        SCOPED_TRACE(track);
        const float scale = track % 5 == 0 ? 1e5f : track % 5 == 1 ? 2.0f : 600.0f;
        Curve2D curve;
        const int count = 2 + track % 23;
        for (int i = 0; i < count; ++i) {
            const Vector2 at{between(-1.0f, 1.0f) * scale, between(-1.0f, 1.0f) * scale};
            const bool straight = track % 4 == 0;
            const Vector2 handle = straight ? Vector2{} : Vector2{between(-0.3f, 0.3f), between(-0.3f, 0.3f)} * scale;
            curve.AddPoint(at, -handle, handle);
        }
        curve.SetBakeInterval(scale * between(0.001f, 0.05f));
        const std::vector<Vector2>& baked = curve.GetBakedPoints();
        if (baked.size() > 64) ++tracks;
        for (int n = 0; n < 150; ++n) {
            Vector2 p;
            const std::size_t i = std::size_t(unit(random) * float(baked.size() - 1));
            switch (n % 5) {
                case 0: p = {between(-1.5f, 1.5f) * scale, between(-1.5f, 1.5f) * scale}; break;
                case 1: p = {between(-20.0f, 20.0f) * scale, between(-20.0f, 20.0f) * scale}; break;
                case 2: p = baked[i]; break;
                case 3: p = baked[i].Lerp(baked[std::min(i + 1, baked.size() - 1)], 0.5f); break;
                default: p = baked[i] + Vector2{between(-1.0f, 1.0f), between(-1.0f, 1.0f)} * (scale * 1e-3f); break;
            }
            ++points;
            ASSERT_TRUE(same(curve.GetClosestOffset(p), curve.GetClosestOffsetByWalk(p))) << p.x << ", " << p.y;
        }
    }
    EXPECT_GT(tracks, 60);
    for (Curve2D circle : {BezierCircle(), PolygonCircle()}) {
        circle.SetBakeInterval(0.5f);
        for (const Vector2 p : {Vector2{0, 0}, Vector2{1e-3f, 0}, Vector2{0, -1e-3f}, Vector2{1e30f, 1e30f}, Vector2{-1e38f, 0},
                                Vector2{std::numeric_limits<float>::infinity(), 0}, Vector2{std::nanf(""), 0}})
            EXPECT_TRUE(same(circle.GetClosestOffset(p), circle.GetClosestOffsetByWalk(p))) << p.x << ", " << p.y;
    }
    EXPECT_GT(points, 20000);
}

TEST(Curve, EmptyAndSinglePointCurvesAreHarmless) {
    Curve2D c;
    EXPECT_EQ(c.GetBakedLength(), 0.0f);
    EXPECT_EQ(c.SampleBaked(10), Vector2{});
    EXPECT_EQ(c.GetClosestOffset({5, 5}), 0.0f);
    c.AddPoint({3, 4});
    EXPECT_EQ(c.GetBakedLength(), 0.0f);
    EXPECT_EQ(c.SampleBaked(10), Vector2(3, 4));
    c.SetBakeInterval(-1.0f);
    c.AddPoint({3, 14});
    EXPECT_NEAR(c.GetBakedLength(), 10.0f, 1e-3f);
}

TEST(PathFollow, WrapsAroundALoopAndClampsOtherwise) {
    Path2D path;
    path.SetPosition({1000, 0}); // followers are placed in the path's coordinates
    path.SetCurve(std::make_shared<Curve2D>(PolygonCircle()));
    auto* follow = path.AddNew<PathFollow2D>();
    const float length = path.GetCurve()->GetBakedLength();

    follow->SetProgress(length + 10.0f);
    EXPECT_NEAR(follow->GetProgress(), 10.0f, 1e-3f);
    follow->SetProgress(-length / 4.0f); // a quarter back from the start
    EXPECT_NEAR(follow->GetProgress(), length * 0.75f, 1e-2f);
    EXPECT_TRUE(follow->GetPosition().IsEqualApprox({0, -100}, 1.0f));
    EXPECT_TRUE(follow->GetGlobalPosition().IsEqualApprox({1000, -100}, 1.0f));
    EXPECT_NEAR(follow->GetRotation(), 0.0f, 0.1f); // heading +x at the top of a clockwise circle
    EXPECT_NEAR(follow->GetProgressRatio(), 0.75f, 1e-3f);

    follow->SetRotates(false);
    follow->SetRotation(0.3f);
    follow->SetProgress(length / 4.0f);
    EXPECT_FLOAT_EQ(follow->GetRotation(), 0.3f);
    EXPECT_TRUE(follow->GetTangent().IsEqualApprox({-1, 0}, 0.1f));

    follow->SetLoop(false);
    follow->SetProgress(length * 3.0f);
    EXPECT_NEAR(follow->GetProgress(), length, 1e-3f);
    follow->SetVOffset(10.0f); // across the path: toward the centre on a clockwise circle
    EXPECT_NEAR(follow->GetPosition().Length(), 90.0f, 1.0f);
}

// Samples remember the segment they fell in; wherever the next one falls (the same segment, the
// next, back, a jump, a point where two segments meet, the ends, a point repeated so a segment
// has no length, a curve made shorter since) it must be what a curve sampled for the first time
// gives.
TEST(Curve, SamplesInAnyOrderMatchAFirstSampleOfTheSameCurve) {
    const auto build = [](bool shorter) {
        Curve2D c;
        c.SetBakeInterval(5.0f);
        c.AddPoint({0, 0});
        c.AddPoint({10, 0});
        c.AddPoint({10, 0});
        c.AddPoint({20, 0});
        if (!shorter) {
            c.AddPoint({20, 30});
            c.AddPoint({20, 30});
            c.AddPoint({-5, 30});
        }
        return c;
    };
    Curve2D curve = build(false);
    const float length = curve.GetBakedLength();
    ASSERT_GT(length, 60.0f);
    std::vector<float> offsets;
    for (float at = 0.0f; at <= length + 1.0f; at += 0.75f) offsets.push_back(at);   // forward
    for (float at = length; at >= -1.0f; at -= 2.5f) offsets.push_back(at);          // back
    // jumps, and corners (at 20 and 50) reached from the segment before them
    for (float at : {5.0f, 10.0f, 10.0f, 20.0f, 15.0f, 50.0f, 0.0f, length, 1.0f, length, 25.0f, 24.999f, 30.0f,
                     17.0f, 20.0f, 48.0f, 50.0f})
        offsets.push_back(at);
    const auto check = [](const Curve2D& c, float at, bool shorter, const auto& rebuild) {
        const Curve2D fresh = rebuild(shorter);
        Vector2 p, t, fp, ft;
        c.SampleBakedWithTangent(at, p, t);
        fresh.SampleBakedWithTangent(at, fp, ft);
        EXPECT_EQ(p, fp) << "at " << at;
        EXPECT_EQ(t, ft) << "at " << at;
    };
    for (float at : offsets) check(curve, at, false, build);
    // Sampled at its far end, then cut short: the remembered segment is past the new end.
    curve.SampleBaked(length);
    for (int i = 0; i < 3; ++i) curve.RemovePoint(curve.GetPointCount() - 1);
    for (float at : {20.0f, 19.0f, 0.0f, 12.0f, 25.0f}) check(curve, at, true, build);
}
