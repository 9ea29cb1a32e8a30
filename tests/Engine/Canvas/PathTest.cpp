#include <gtest/gtest.h>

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
