// Narrow-phase geometry of the collision world. Every shape in world space is a convex core
// (a point, a segment or a counter-clockwise polygon) grown by a radius: circles are points,
// capsules segments, rectangles and polygons have radius 0. Distances, overlaps, sweeps and
// rays all work on that one form, so any pair of shape kinds is handled the same way.
#pragma once

#include <array>

#include "Engine/Core/Math.h"
#include "Engine/Physics/Shape2D.h"

namespace Engine {

struct ConvexShape2D {
    // The header first: with it, a circle's or a rectangle's points share one cache line.
    int count = 0; // 0 = empty (touches nothing), 1 point, 2 segment, 3+ polygon
    float radius = 0.0f;
    Rect2 bounds; // includes the radius
    std::array<Vector2, Shape2D::MaxPolygonPoints> points{};

    void Translate(Vector2 by);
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

// True when the interiors overlap (touching surfaces do not count).
bool Overlaps(const ConvexShape2D& a, const ConvexShape2D& b);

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
