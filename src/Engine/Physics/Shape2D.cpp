// Shape descriptions and their conversion to world space.
#include "Engine/Physics/Shape2D.h"

#include <algorithm>
#include <string>

#include "Engine/Core/EngineLog.h"
#include "Engine/Physics/Geometry2D.h"

namespace Engine {

namespace {
// Andrew's monotone chain; writes a counter-clockwise hull without collinear points.
int ConvexHull(std::span<const Vector2> in, std::array<Vector2, Shape2D::MaxPolygonPoints>& out) {
    // The fixed buffers hold MaxPolygonPoints entries, so the caller must turn away longer input
    // before calling.
    std::array<Vector2, Shape2D::MaxPolygonPoints> pts{};
    const int n = static_cast<int>(in.size());
    std::copy(in.begin(), in.end(), pts.begin());
    // Sorting by x, then y, puts the two extreme points at the ends, where the lower and upper
    // chains meet.
    std::sort(pts.begin(), pts.begin() + n, [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::array<Vector2, 2 * Shape2D::MaxPolygonPoints> hull{};
    int k = 0;
    // Lower chain, left to right. A cross product of zero also pops, which drops collinear and
    // repeated points: with (0,0), (1,0), (2,0) the middle one goes when (2,0) arrives.
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && (hull[k - 1] - hull[k - 2]).Cross(pts[i] - hull[k - 2]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    // Upper chain, right to left. The last sorted point is already on the hull, hence n - 2, and
    // `lower` stops the popping from eating into the finished lower chain.
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && (hull[k - 1] - hull[k - 2]).Cross(pts[i] - hull[k - 2]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    // The upper chain ends on the starting point again, so the last entry is dropped. Empty input
    // leaves k at 0, which the max keeps from becoming -1.
    const int count = std::max(0, k - 1);
    for (int i = 0; i < count; ++i) out[i] = hull[i];
    return count;
}
} // namespace

Shape2D Shape2D::Circle(float radius) {
    Shape2D s;
    s._Type = ShapeType::Circle;
    s.SetRadius(radius);
    return s;
}

Shape2D Shape2D::Rectangle(Vector2 size) {
    Shape2D s;
    s._Type = ShapeType::Rectangle;
    s.SetSize(size);
    return s;
}

Shape2D Shape2D::Capsule(float radius, float height) {
    Shape2D s;
    s._Type = ShapeType::Capsule;
    s.SetRadius(radius);
    s.SetHeight(height);
    return s;
}

Shape2D Shape2D::ConvexPolygon(std::span<const Vector2> points) {
    Shape2D s;
    s._Type = ShapeType::ConvexPolygon;
    // Counts the points given, not the hull corners, because ConvexHull copies them all before it
    // discards any.
    if (points.size() > static_cast<std::size_t>(MaxPolygonPoints)) {
        EngineLog::Error("Physics", "Convex polygon has " + std::to_string(points.size()) + " points, at most " +
                                        std::to_string(MaxPolygonPoints) + " are supported; it will touch nothing");
        return s;
    }
    s._PointCount = ConvexHull(points, s._Points);
    if (s._PointCount < 3) {
        EngineLog::Error("Physics", "Convex polygon needs three points that are not in a line; it will touch nothing");
        s._PointCount = 0;
    }
    return s;
}

// Negative values become 0, and so does NaN, since max keeps its first argument when the
// comparison fails.
void Shape2D::SetRadius(float radius) { _Radius = std::max(0.0f, radius); }
void Shape2D::SetSize(Vector2 size) { _Size = {std::max(0.0f, size.x), std::max(0.0f, size.y)}; }
void Shape2D::SetHeight(float height) { _Height = std::max(0.0f, height); }

void Shape2D::ToWorld(const Transform2D& xform, ConvexShape2D& out) const {
    // `out` may still hold another shape's result; only the round shapes set a radius again below.
    out.radius = 0.0f;
    switch (_Type) {
        case ShapeType::Circle:
            out.count = 1;
            out.points[0] = xform.origin;
            // A circle stays a circle under uneven scale, taking the larger axis: radius 5 scaled
            // by (2, 3) becomes 15.
            out.radius = _Radius * std::max(xform.x.Length(), xform.y.Length());
            break;
        case ShapeType::Capsule: {
            // The height includes both round ends: height 30 with radius 10 puts the end points at
            // -5 and 5. A height of at most twice the radius leaves a circle.
            const float half = std::max(0.0f, _Height * 0.5f - _Radius);
            out.count = 2;
            out.points[0] = xform.Xform({0.0f, -half});
            out.points[1] = xform.Xform({0.0f, half});
            out.radius = _Radius * xform.x.Length();
            if (half <= 0.0f) out.count = 1;
            break;
        }
        case ShapeType::Rectangle: {
            const Vector2 h = _Size * 0.5f;
            out.count = 4;
            out.points[0] = xform.Xform({-h.x, -h.y});
            out.points[1] = xform.Xform({h.x, -h.y});
            out.points[2] = xform.Xform({h.x, h.y});
            out.points[3] = xform.Xform({-h.x, h.y});
            break;
        }
        case ShapeType::ConvexPolygon:
            out.count = _PointCount;
            for (int i = 0; i < _PointCount; ++i) out.points[i] = xform.Xform(_Points[i]);
            break;
    }
    if (out.count >= 3) {
        // A mirroring transform turns the winding over; the geometry expects counter-clockwise.
        float area2 = 0.0f;
        // Twice the signed area: a 2 by 1 rectangle gives 4, its mirror image -4.
        for (int i = 0; i < out.count; ++i) area2 += out.points[i].Cross(out.points[(i + 1) % out.count]);
        if (area2 < 0.0f) std::reverse(out.points.begin(), out.points.begin() + out.count);
        if (std::fabs(area2) <= 1e-12f) {
            // Flattened to a line (zero scale on one axis): keep the two extreme points.
            Vector2 lo = out.points[0], hi = out.points[0];
            // Ties in x fall to y, so a vertical line still yields its two ends.
            for (int i = 1; i < out.count; ++i) {
                const Vector2 p = out.points[i];
                if (p.x < lo.x || (p.x == lo.x && p.y < lo.y)) lo = p;
                if (p.x > hi.x || (p.x == hi.x && p.y > hi.y)) hi = p;
            }
            out.points[0] = lo;
            out.points[1] = hi;
            out.count = 2;
        }
    }
    out.UpdateBounds();
}

} // namespace Engine
