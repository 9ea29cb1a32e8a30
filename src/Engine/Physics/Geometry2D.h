// Narrow-phase geometry of the collision world. Every shape in world space is a convex core
// (a point, a segment or a counter-clockwise polygon) grown by a radius: circles are points,
// capsules segments, rectangles and polygons have radius 0. Distances, overlaps, sweeps and
// rays all work on that one form, so any pair of shape kinds is handled the same way.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "Engine/Core/Math.h"
#include "Engine/Physics/Shape2D.h"

namespace Engine {

struct ConvexShape2D {
    // The header first: with it, a circle's or a rectangle's points share one cache line.
    int count = 0; // 0 = empty (touches nothing), 1 point, 2 segment, 3+ polygon
    float radius = 0.0f;
    Rect2 bounds; // includes the radius
    std::array<Vector2, Shape2D::MaxPolygonPoints> points{};

    // Every motion moves its shapes with this: kept inline.
    void Translate(Vector2 by) {
        for (int i = 0; i < count; ++i) points[i] += by;
        bounds.position += by;
    }
    void UpdateBounds();
};

namespace Geometry2D {

struct Separation {
    float distance = 0.0f; // between the surfaces; negative = penetration depth
    Vector2 normal{0.0f, -1.0f}; // unit, pointing from b toward a
    Vector2 pointOnB{}; // the point of b's surface nearest to a
};

// Signed distance between the surfaces of a and b. Empty shapes give a huge distance.
Separation Separate(const ConvexShape2D& a, const ConvexShape2D& b);

// Two surfaces nearer than this touch: no direction between them is trusted.
constexpr float TouchEpsilon = 1e-6f;

// A rectangle that is not turned (a creature's box): its corners share their coordinates in
// pairs, so `lo` and `hi` are exactly its corners.
[[gnu::always_inline]] inline bool UprightBox(const ConvexShape2D& s, Vector2& lo, Vector2& hi) {
    if (s.count != 4 || s.radius != 0.0f) return false;
    const Vector2* p = s.points.data();
    if (!((p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x) ||
          (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y)))
        return false;
    lo = {std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y)};
    hi = {std::max(p[0].x, p[2].x), std::max(p[0].y, p[2].y)};
    return true;
}

// The nearest point of an upright box to a point outside it, and their distance; false when the
// point is inside or too near to give a direction (the general code handles those).
[[gnu::always_inline]] inline bool OutsideUprightBox(Vector2 p, Vector2 lo, Vector2 hi, Vector2& onBox, float& dist) {
    if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) return false;
    onBox = {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
    dist = std::sqrt(p.DistanceSquaredTo(onBox));
    return dist > TouchEpsilon;
}

// Separate(circle, box) for a circle (centre c, radius r) outside an upright box with no radius
// (a shot and a creature): Separate's own first case, inline for the move-and-collide loop.
// False when the box is not upright or the centre lies inside it or on its surface, where the
// rest of Separate must answer.
[[gnu::always_inline]] inline bool SeparateCircleFromUprightBox(Vector2 c, float r, const ConvexShape2D& box, Separation& out) {
    Vector2 lo, hi, onBox;
    float apart;
    if (!UprightBox(box, lo, hi) || !OutsideUprightBox(c, lo, hi, onBox, apart)) return false;
    out.normal = (c - onBox) / apart;
    out.distance = apart - (r + box.radius);
    out.pointOnB = onBox;
    return true;
}

// True when the interiors overlap (touching surfaces do not count).
bool Overlaps(const ConvexShape2D& a, const ConvexShape2D& b);

// A plain polygon (radius 0, turning left at every corner: a cone, a beam, a column) made ready
// once for the overlap tests of many upright boxes against it (a flame over a crowd): its edges'
// inward normals (not unit), their lines' offsets along them and the normals' squared lengths,
// its corners' bounds, and the reach of its box that the rounding margin takes.
struct PlainPolygon {
    int count = 0; // 0: not such a polygon, it settles nothing
    float xLo = 0.0f, xHi = 0.0f, yLo = 0.0f, yHi = 0.0f;
    float reach = 0.0f;
    std::array<float, Shape2D::MaxPolygonPoints> nx{}, ny{}, offset{}, length2{};
};
// Readies `polygon` for the verdicts below (count 0 when it is not a plain polygon).
void PreparePlainPolygon(const ConvexShape2D& polygon, PlainPolygon& out);
// What Overlaps(box, polygon) settles without the separation, for an upright box (`box`, whose
// corners are lo..hi) and the polygon `ready` was made from: 1 they overlap, -1 they do not,
// 0 Overlaps must say. The same sums as Overlaps' own verdict, so the same answer bit for bit.
int UprightBoxPolygonVerdict(const ConvexShape2D& box, Vector2 lo, Vector2 hi, const PlainPolygon& ready);

bool ContainsPoint(const ConvexShape2D& s, Vector2 p);

struct CastHit {
    float fraction = 1.0f; // share of the motion travelled before contact
    Vector2 normal{}; // unit, from b toward a
    Vector2 pointOnB{};
};

// First contact of a moving by `motion` with a still b, both grown by `inflate` in total.
// A pair already closer than the grown radius at the start reports fraction 0 only when the
// motion goes further into b; moving out or along leaves it free, which lets bodies slide.
bool Cast(const ConvexShape2D& a, Vector2 motion, const ConvexShape2D& b, float inflate, CastHit& hit);
// The same, given Separate(a, b) (a caller that already has it saves computing it again).
bool CastFrom(const ConvexShape2D& a, Vector2 motion, const ConvexShape2D& b, float inflate, const Separation& sep,
              CastHit& hit);

// Whether a, moved along `motion`, touches b anywhere on the way (start and end included).
bool SweepOverlaps(const ConvexShape2D& a, Vector2 motion, const ConvexShape2D& b);

struct RayHit {
    float fraction = 1.0f;
    Vector2 point{};
    Vector2 normal{};
};

// First entry of the segment from..to into s; a start inside s is not a hit.
bool RayCast(const ConvexShape2D& s, Vector2 from, Vector2 to, RayHit& hit);

} // namespace Geometry2D
} // namespace Engine
