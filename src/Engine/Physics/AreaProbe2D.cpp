// Sorting a crowd's boxes against a wide area's shape before any exact test.
#include "Engine/Physics/AreaProbe2D.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void AreaProbe2D::Make(const ConvexShape2D* shape) {
    _Kind = Kind::None;
    if (!shape || shape->count == 0) return;
    const ConvexShape2D* w = shape;
    // Far more than the rounding of the exact tests at coordinates of this size: a box that
    // close to the rim is left to them.
    const Rect2& b = w->bounds;
    const float extent = std::max(std::max(std::fabs(b.position.x), std::fabs(b.position.y)),
                                  std::max(std::fabs(b.position.x + b.size.x), std::fabs(b.position.y + b.size.y)));
    if (!std::isfinite(extent)) return;
    _Margin = 1e-3f + extent * 1e-5f;
    _Radius = w->radius;
    _Count = w->count;
    for (int i = 0; i < w->count; ++i) _Points[static_cast<std::size_t>(i)] = w->points[static_cast<std::size_t>(i)];
    if (w->count >= 3) {
        for (int i = 0; i < w->count; ++i) {
            const Vector2 a = w->points[static_cast<std::size_t>(i)];
            const Vector2 e = w->points[static_cast<std::size_t>((i + 1) % w->count)] - a;
            const float len = e.Length();
            if (!(len > 0.0f)) return; // a corner given twice: the exact tests handle it
            const Vector2 inward{-e.y / len, e.x / len}; // the polygon winds counter-clockwise
            _Normals[static_cast<std::size_t>(i)] = inward;
            _Offsets[static_cast<std::size_t>(i)] = inward.Dot(a);
        }
        _Kind = Kind::Polygon;
    } else {
        // A capsule squashed to a point is a circle.
        _Kind = w->count == 1 || !(w->points[0].DistanceSquaredTo(w->points[1]) > 0.0f) ? Kind::Circle : Kind::Capsule;
    }
}

int AreaProbe2D::Classify(const Rect2& box) const {
    switch (_Kind) {
        case Kind::Circle: return ClassifyCircle(box);
        case Kind::Capsule: return ClassifyCapsule(box);
        case Kind::Polygon: return ClassifyPolygon(box);
        case Kind::None: break;
    }
    return 0;
}

int AreaProbe2D::ClassifyCapsule(const Rect2& box) const {
    // Outside: beyond the band round the segment's line, or past either round end along it.
    // Inside: every corner well within the radius of the segment.
    const Vector2 lo = box.position, hi = box.position + box.size;
    const Vector2 a = _Points[0], ab = _Points[1] - _Points[0];
    const float l2 = ab.LengthSquared(), len = std::sqrt(l2);
    const Vector2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    float acrossLo = 0.0f, acrossHi = 0.0f, alongLo = 0.0f, alongHi = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const float across = ab.Cross(corners[k] - a), along = ab.Dot(corners[k] - a);
        acrossLo = k == 0 ? across : std::min(acrossLo, across);
        acrossHi = k == 0 ? across : std::max(acrossHi, across);
        alongLo = k == 0 ? along : std::min(alongLo, along);
        alongHi = k == 0 ? along : std::max(alongHi, along);
    }
    const float reach = (_Radius + _Margin) * len;
    if (acrossLo >= reach || acrossHi <= -reach || alongLo >= l2 + reach || alongHi <= -reach) return -1;
    const float in = _Radius - _Margin;
    if (in <= 0.0f) return 0;
    for (const Vector2& p : corners) {
        const float t = std::clamp((p - a).Dot(ab) / l2, 0.0f, 1.0f);
        if (p.DistanceSquaredTo(a + ab * t) >= in * in) return 0;
    }
    return 1;
}

} // namespace Engine
