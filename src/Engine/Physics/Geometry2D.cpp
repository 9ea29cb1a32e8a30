// Distances, overlaps, sweeps and rays between rounded convex shapes. The pairs are small
// (a rectangle has four corners), so the closest features are found by trying them all,
// which keeps every case exact and free of iteration limits.
#include "Engine/Physics/Geometry2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

void ConvexShape2D::UpdateBounds() {
    if (count == 0) {
        bounds = {};
        return;
    }
    Vector2 lo = points[0], hi = points[0];
    for (int i = 1; i < count; ++i) {
        lo = {std::min(lo.x, points[i].x), std::min(lo.y, points[i].y)};
        hi = {std::max(hi.x, points[i].x), std::max(hi.y, points[i].y)};
    }
    bounds = Rect2(lo, hi - lo).Grow(radius);
}

namespace Geometry2D {
namespace {

constexpr float Huge = std::numeric_limits<float>::max();

int EdgeCount(const ConvexShape2D& s) { return s.count >= 3 ? s.count : (s.count > 0 ? 1 : 0); }
Vector2 EdgeStart(const ConvexShape2D& s, int i) { return s.points[i]; }
Vector2 EdgeEnd(const ConvexShape2D& s, int i) { return s.count >= 3 ? s.points[(i + 1) % s.count] : s.points[s.count - 1]; }

// The helpers every exact test calls for each corner or edge it tries: kept inline.
[[gnu::always_inline]] inline Vector2 ClosestOnSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float l2 = ab.LengthSquared();
    if (l2 <= 0.0f) return a;
    const float t = std::clamp((p - a).Dot(ab) / l2, 0.0f, 1.0f);
    return a + ab * t;
}

[[gnu::always_inline]] inline bool InsidePolygon(const ConvexShape2D& s, Vector2 p) {
    for (int i = 0; i < s.count; ++i) {
        const Vector2 a = s.points[i], b = s.points[(i + 1) % s.count];
        if ((b - a).Cross(p - a) < 0.0f) return false;
    }
    return true;
}

bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    const float d1 = (b - a).Cross(c - a), d2 = (b - a).Cross(d - a);
    const float d3 = (d - c).Cross(a - c), d4 = (d - c).Cross(b - c);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool CoresIntersect(const ConvexShape2D& a, const ConvexShape2D& b) {
    if (b.count >= 3)
        for (int i = 0; i < a.count; ++i)
            if (InsidePolygon(b, a.points[i])) return true;
    if (a.count >= 3)
        for (int i = 0; i < b.count; ++i)
            if (InsidePolygon(a, b.points[i])) return true;
    if (a.count >= 2 && b.count >= 2)
        for (int i = 0, ea = EdgeCount(a); i < ea; ++i)
            for (int j = 0, eb = EdgeCount(b); j < eb; ++j)
                if (SegmentsCross(EdgeStart(a, i), EdgeEnd(a, i), EdgeStart(b, j), EdgeEnd(b, j))) return true;
    return false;
}

[[gnu::always_inline]] inline void Project(const ConvexShape2D& s, Vector2 axis, float& lo, float& hi) {
    lo = hi = s.points[0].Dot(axis);
    for (int i = 1; i < s.count; ++i) {
        const float v = s.points[i].Dot(axis);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}

// The cores overlap: least penetration over the edge normals of both (separating axes).
Separation Penetration(const ConvexShape2D& a, const ConvexShape2D& b) {
    Separation out;
    float best = Huge;
    Vector2 bestDir{0.0f, -1.0f};
    auto tryAxes = [&](const ConvexShape2D& s) {
        if (s.count < 2) return;
        for (int i = 0, n = EdgeCount(s); i < n; ++i) {
            const Vector2 e = EdgeEnd(s, i) - EdgeStart(s, i);
            const float len = e.Length();
            if (len <= 0.0f) continue;
            const Vector2 axis{e.y / len, -e.x / len};
            float aLo, aHi, bLo, bHi;
            Project(a, axis, aLo, aHi);
            Project(b, axis, bLo, bHi);
            const float pushPlus = bHi - aLo, pushMinus = aHi - bLo;
            const float pen = std::min(pushPlus, pushMinus);
            if (pen < best) {
                best = pen;
                bestDir = pushPlus < pushMinus ? axis : -axis;
            }
        }
    };
    tryAxes(a);
    tryAxes(b);
    if (best == Huge) best = 0.0f; // two coincident points
    out.distance = -(best + a.radius + b.radius);
    out.normal = bestDir;
    // a's deepest point, moved out to b's surface along the normal
    Vector2 deepest = a.points[0];
    for (int i = 1; i < a.count; ++i)
        if (a.points[i].Dot(bestDir) < deepest.Dot(bestDir)) deepest = a.points[i];
    out.pointOnB = deepest - bestDir * a.radius + bestDir * (best + a.radius + b.radius);
    return out;
}

bool RayCircle(Vector2 o, Vector2 d, Vector2 c, float r, float& t) {
    const Vector2 f = o - c;
    const float a = d.Dot(d);
    if (a <= 0.0f) return false;
    const float b = f.Dot(d);
    const float cc = f.Dot(f) - r * r;
    if (cc <= 0.0f) { // on or a rounding step inside the rim: a hit now if heading in
        t = 0.0f;
        return b < 0.0f;
    }
    const float disc = b * b - a * cc;
    if (disc < 0.0f) return false;
    t = (-b - std::sqrt(disc)) / a;
    return true;
}

// Entry of o + d t (t in [0, limit)) into the capsule p..q of radius r, from outside.
// `ends` leaves out the round end at p (bit 0 clear) or at q (bit 1 clear): a polygon's edges
// share their corners, and a corner tested twice can only give the same fraction again.
bool RayCapsule(Vector2 o, Vector2 d, Vector2 p, Vector2 q, float r, float& tBest, Vector2& normal, int ends = 3) {
    bool hit = false;
    if (r > 0.0f) {
        for (int k = 0; k < (p == q ? 1 : 2); ++k) {
            if (!(ends & (1 << k)) && p != q) continue;
            const Vector2 c = k == 0 ? p : q;
            float t;
            if (RayCircle(o, d, c, r, t) && t >= 0.0f && t < tBest) {
                tBest = t;
                normal = (o + d * t - c) / r;
                hit = true;
            }
        }
    }
    const Vector2 u = q - p;
    const float l2 = u.LengthSquared();
    if (l2 > 0.0f) {
        const float len = std::sqrt(l2);
        const Vector2 side{u.y / len, -u.x / len};
        for (int s = 0; s < 2; ++s) {
            const Vector2 n = s == 0 ? side : -side;
            const float h0 = (o - p).Dot(n);
            const float dd = d.Dot(n);
            if (h0 < r - TouchEpsilon || dd >= 0.0f) continue;
            const float t = std::max(0.0f, (r - h0) / dd);
            if (t >= tBest) continue;
            const float w = (o + d * t - p).Dot(u) / l2;
            if (w < 0.0f || w > 1.0f) continue;
            tBest = t;
            normal = n;
            hit = true;
        }
    }
    return hit;
}

// The round ends RayCapsule needs for edge j of s, in edge order: around a polygon each corner
// once, where it is first met (the start of the first edge, then the end of every edge but the
// last, whose end is the first corner again).
int SharedEnds(const ConvexShape2D& s, int j) {
    if (s.count < 3) return 3;
    return (j == 0 ? 1 : 0) | (j < s.count - 1 ? 2 : 0);
}

// First entry of the point o moving by d (t in [0, 1]) into the upright box lo..hi grown by r
// with round corners, from outside: the slab entry, or the corner circle when the entry point
// lies beyond the box's sides on both axes. The same contact RayCapsule finds edge by edge.
bool RayRoundedBox(Vector2 o, Vector2 d, Vector2 lo, Vector2 hi, float r, float& tHit, Vector2& normal) {
    float enter = -Huge, leave = Huge;
    int axis = -1;
    Vector2 faceNormal{};
    for (int k = 0; k < 2; ++k) {
        const float ok = k == 0 ? o.x : o.y, dk = k == 0 ? d.x : d.y;
        const float a = (k == 0 ? lo.x : lo.y) - r, b = (k == 0 ? hi.x : hi.y) + r;
        if (dk == 0.0f) {
            if (ok < a || ok > b) return false;
            continue;
        }
        float t0 = (a - ok) / dk, t1 = (b - ok) / dk;
        float side = -1.0f;
        if (t0 > t1) {
            std::swap(t0, t1);
            side = 1.0f;
        }
        if (t0 > enter) {
            enter = t0;
            axis = k;
            faceNormal = k == 0 ? Vector2{side, 0.0f} : Vector2{0.0f, side};
        }
        leave = std::min(leave, t1);
    }
    if (enter > leave || leave < 0.0f || enter > 1.0f + 1e-6f) return false;
    // Where it meets the grown box (or stands, when it starts inside it: then in a corner square).
    const Vector2 at = enter > 0.0f ? o + d * enter : o;
    const bool besideX = at.x < lo.x || at.x > hi.x, besideY = at.y < lo.y || at.y > hi.y;
    if (enter < 0.0f && besideX != besideY) {
        // Starting on a side (or a rounding step inside it): a contact now if heading in.
        const Vector2 n = besideX ? Vector2{at.x < lo.x ? -1.0f : 1.0f, 0.0f} : Vector2{0.0f, at.y < lo.y ? -1.0f : 1.0f};
        if (d.Dot(n) >= 0.0f) return false;
        tHit = 0.0f;
        normal = n;
        return true;
    }
    if (axis >= 0 && enter >= 0.0f && !(besideX && besideY)) {
        tHit = enter;
        normal = faceNormal;
        return true;
    }
    if (!besideX || !besideY) return false;
    const Vector2 c{at.x < lo.x ? lo.x : hi.x, at.y < lo.y ? lo.y : hi.y};
    float t;
    if (!RayCircle(o, d, c, r, t) || t < 0.0f) return false;
    tHit = t;
    normal = (o + d * t - c) / r;
    return true;
}

} // namespace

Separation Separate(const ConvexShape2D& a, const ConvexShape2D& b) {
    Separation out;
    if (a.count == 0 || b.count == 0) {
        out.distance = Huge;
        return out;
    }
    const float radii = a.radius + b.radius;
    // A circle and an upright box apart (a shot and a creature, a creature and the objective).
    if (a.count == 1 && SeparateCircleFromUprightBox(a.points[0], a.radius, b, out)) return out;
    Vector2 lo, hi, onBox;
    float apart;
    if (b.count == 1 && a.count == 4 && UprightBox(a, lo, hi) && OutsideUprightBox(b.points[0], lo, hi, onBox, apart)) {
        out.normal = (onBox - b.points[0]) / apart;
        out.distance = apart - radii;
        out.pointOnB = b.points[0] + out.normal * b.radius;
        return out;
    }
    if (a.count == 1 && b.count == 1) {
        const Vector2 d = a.points[0] - b.points[0];
        const float len = d.Length();
        if (len > TouchEpsilon) out.normal = d / len;
        out.distance = len - radii;
        out.pointOnB = b.points[0] + out.normal * b.radius;
        return out;
    }
    if (CoresIntersect(a, b)) return Penetration(a, b);
    float best = Huge;
    Vector2 pa{}, pb{};
    // The corners of each side against the edges of the other. Against a polygon, a single point
    // (a circle) needs only its own pass: the polygon's corners are the exact starts of its edges,
    // so the other pass would only find the same distances again.
    if (!(b.count == 1 && a.count >= 3))
        for (int i = 0; i < a.count; ++i)
            for (int j = 0, n = EdgeCount(b); j < n; ++j) {
                const Vector2 q = ClosestOnSegment(a.points[i], EdgeStart(b, j), EdgeEnd(b, j));
                const float d2 = a.points[i].DistanceSquaredTo(q);
                if (d2 < best) { best = d2; pa = a.points[i]; pb = q; }
            }
    if (!(a.count == 1 && b.count >= 3))
        for (int i = 0; i < b.count; ++i)
            for (int j = 0, n = EdgeCount(a); j < n; ++j) {
                const Vector2 q = ClosestOnSegment(b.points[i], EdgeStart(a, j), EdgeEnd(a, j));
                const float d2 = b.points[i].DistanceSquaredTo(q);
                if (d2 < best) { best = d2; pa = q; pb = b.points[i]; }
            }
    const float dist = std::sqrt(best);
    if (dist <= TouchEpsilon) return Penetration(a, b);
    out.normal = (pa - pb) / dist;
    out.distance = dist - radii;
    out.pointOnB = pb + out.normal * b.radius;
    return out;
}

namespace {
// The corners of an upright box that turns left at every corner, as the world makes a creature's
// box (mirrored or turned half round as well): given from its low corner or from its high one.
[[gnu::always_inline]] inline bool LeftTurningUprightBox(const ConvexShape2D& s, Vector2& lo, Vector2& hi) {
    if (s.count != 4 || s.radius != 0.0f) return false;
    const Vector2* p = s.points.data();
    if (!(p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x)) return false;
    if (p[0].x < p[1].x && p[1].y < p[2].y) {
        lo = p[0], hi = p[2];
        return true;
    }
    if (p[0].x > p[1].x && p[1].y > p[2].y) {
        lo = p[2], hi = p[0];
        return true;
    }
    return false;
}

// Whether the point p comes closer than `radii` to the shape s (or lies inside it): the overlap
// of a circle with s when the radii are positive, without the normal and depth that Separate
// works out. This is the common test of an area over a crowd, so it stops at the first proof.
bool PointWithin(const ConvexShape2D& s, Vector2 p, float radii) {
    if (s.count == 1) return p.DistanceSquaredTo(s.points[0]) < radii * radii;
    // An upright box turning left (a creature's box and a shot's centre, or a wide circle's): a
    // point in it, its sides included, is inside by the corner-by-corner test below as well
    // (each product there has the sign of the point's offset from a side). Outside it, the
    // nearest point of the box gives the distance; off `radii` by more than the rounding of the
    // edge-by-edge distances below, their answer is the same.
    Vector2 lo, hi;
    if (LeftTurningUprightBox(s, lo, hi)) {
        if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) return true;
        const float dx = std::max(std::max(lo.x - p.x, p.x - hi.x), 0.0f);
        const float dy = std::max(std::max(lo.y - p.y, p.y - hi.y), 0.0f);
        const float d2 = dx * dx + dy * dy;
        const float reach = std::max(std::max(std::fabs(lo.x), std::fabs(lo.y)), std::max(std::fabs(hi.x), std::fabs(hi.y)));
        const float margin = 1e-3f + (reach + radii) * 1e-5f;
        const float near = radii - margin, far = radii + margin;
        if (near > 0.0f && d2 < near * near) return true;
        if (d2 > far * far) return false;
    }
    if (s.count >= 3 && InsidePolygon(s, p)) return true;
    const float r2 = radii * radii;
    for (int j = 0, n = EdgeCount(s); j < n; ++j)
        if (p.DistanceSquaredTo(ClosestOnSegment(p, EdgeStart(s, j), EdgeEnd(s, j))) < r2) return true;
    return false;
}

// A creature's box against a plain polygon (a flame cone, a beam, a column, another box), both
// with radius 0: 1 when they overlap, -1 when a line along an edge of one keeps them apart, each
// by more than `margin`, and 0 in between (the general test decides). The general test finds
// the same answer away from touching: two convex polygons are apart exactly when one lies
// beyond the line of an edge of the other, and their overlap is at least the least depth past
// those lines. The polygon must turn left at every corner (any other is left to the general test).
int BoxPolygonVerdict(Vector2 lo, Vector2 hi, const ConvexShape2D& p, float margin) {
    const int k = p.count;
    const Vector2* pt = p.points.data();
    const float cx = (lo.x + hi.x) * 0.5f, cy = (lo.y + hi.y) * 0.5f;
    const float hx = (hi.x - lo.x) * 0.5f, hy = (hi.y - lo.y) * 0.5f;
    float pxLo = pt[0].x, pxHi = pt[0].x, pyLo = pt[0].y, pyHi = pt[0].y;
    bool in = true, out = false;
    Vector2 prev = pt[0] - pt[k - 1];
    for (int i = 0; i < k; ++i) {
        const Vector2 a = pt[i];
        const Vector2 e = pt[i + 1 < k ? i + 1 : 0] - a;
        if (!(prev.Cross(e) > 0.0f)) return 0;
        prev = e;
        pxLo = std::min(pxLo, a.x), pxHi = std::max(pxHi, a.x);
        pyLo = std::min(pyLo, a.y), pyHi = std::max(pyHi, a.y);
        // How far the box reaches past the edge's line into the polygon (inward normal, not unit).
        const float nx = -e.y, ny = e.x;
        const float depth = nx * cx + ny * cy + std::fabs(nx) * hx + std::fabs(ny) * hy - (nx * a.x + ny * a.y);
        const float band = margin * margin * (nx * nx + ny * ny);
        if (!(depth > 0.0f && depth * depth > band)) in = false;
        if (depth < 0.0f && depth * depth > band) out = true;
    }
    const float overX = std::min(hi.x - pxLo, pxHi - lo.x), overY = std::min(hi.y - pyLo, pyHi - lo.y);
    if (out || overX < -margin || overY < -margin) return -1;
    return in && overX > margin && overY > margin ? 1 : 0;
}

// The farthest a box's corners lie from the axes, along either of them.
[[gnu::always_inline]] inline float BoxReach(const Rect2& r) {
    return std::max(std::max(std::fabs(r.position.x), std::fabs(r.position.y)),
                    std::max(std::fabs(r.position.x + r.size.x), std::fabs(r.position.y + r.size.y)));
}

// Far more than the rounding of the tests at coordinates of this size.
float RoundingMargin(const Rect2& a, const Rect2& b) {
    const float extent = std::max(BoxReach(a), BoxReach(b));
    return 1e-3f + extent * 1e-5f;
}

// The verdict for two plain shapes when one is an upright box and the other a polygon (0 for
// any other pair).
int PlainPairVerdict(const ConvexShape2D& a, const ConvexShape2D& b) {
    if (a.radius != 0.0f || b.radius != 0.0f || a.count < 3 || b.count < 3) return 0;
    Vector2 lo, hi;
    if (UprightBox(a, lo, hi)) return BoxPolygonVerdict(lo, hi, b, RoundingMargin(a.bounds, b.bounds));
    if (UprightBox(b, lo, hi)) return BoxPolygonVerdict(lo, hi, a, RoundingMargin(a.bounds, b.bounds));
    return 0;
}

// An upright box moving by `motion` past a plain polygon, both with radius 0: true when a line
// keeps them apart by more than `margin` all the way (along an edge of the polygon, a side of
// the box, or the motion itself: the sides of the region the box sweeps), false when none is
// found (the exact sweep decides). A convex pair whose swept region never comes within the
// margin of the polygon cannot meet it, so the exact test finds no contact either. The polygon
// must turn left at every corner.
bool SweptBoxClearOfPolygon(Vector2 lo, Vector2 hi, Vector2 motion, const ConvexShape2D& p, float margin) {
    const int k = p.count;
    const Vector2* pt = p.points.data();
    const float cx = (lo.x + hi.x) * 0.5f, cy = (lo.y + hi.y) * 0.5f;
    const float hx = (hi.x - lo.x) * 0.5f, hy = (hi.y - lo.y) * 0.5f;
    // The motion's own line: across it the box's reach stays the same all the way.
    const float mx = -motion.y, my = motion.x;
    const float mBox = mx * cx + my * cy, mReach = std::fabs(mx) * hx + std::fabs(my) * hy;
    float pxLo = pt[0].x, pxHi = pt[0].x, pyLo = pt[0].y, pyHi = pt[0].y;
    float pmLo = mx * pt[0].x + my * pt[0].y, pmHi = pmLo;
    bool apart = false;
    Vector2 prev = pt[0] - pt[k - 1];
    for (int i = 0; i < k; ++i) {
        const Vector2 a = pt[i];
        const Vector2 e = pt[i + 1 < k ? i + 1 : 0] - a;
        if (!(prev.Cross(e) > 0.0f)) return false;
        prev = e;
        pxLo = std::min(pxLo, a.x), pxHi = std::max(pxHi, a.x);
        pyLo = std::min(pyLo, a.y), pyHi = std::max(pyHi, a.y);
        const float pm = mx * a.x + my * a.y;
        pmLo = std::min(pmLo, pm), pmHi = std::max(pmHi, pm);
        // How far the box reaches past the edge's line into the polygon (inward normal, not
        // unit), at the start and at the end of the motion: in between it lies between the two.
        const float nx = -e.y, ny = e.x;
        const float depth = nx * cx + ny * cy + std::fabs(nx) * hx + std::fabs(ny) * hy - (nx * a.x + ny * a.y);
        const float deepest = std::max(depth, depth + (nx * motion.x + ny * motion.y));
        if (deepest < 0.0f && deepest * deepest > margin * margin * (nx * nx + ny * ny)) apart = true;
    }
    if (apart) return true;
    const float sxLo = lo.x + std::min(0.0f, motion.x), sxHi = hi.x + std::max(0.0f, motion.x);
    const float syLo = lo.y + std::min(0.0f, motion.y), syHi = hi.y + std::max(0.0f, motion.y);
    if (std::min(sxHi - pxLo, pxHi - sxLo) < -margin || std::min(syHi - pyLo, pyHi - syLo) < -margin) return true;
    const float across = std::max(pmLo - (mBox + mReach), (mBox - mReach) - pmHi);
    return across > 0.0f && across * across > margin * margin * (mx * mx + my * my);
}

// Whether a circle and an upright box overlap as the separation sees them, without its normal
// and contact point: 1 they do, -1 they do not, 0 the separation must say. A centre in the box
// (its sides included) overlaps: the separation finds it inside, with a depth of at least the
// radius. A centre outside gives the separation's own distance, worked out the same way.
[[gnu::always_inline]] inline int CircleInUprightBox(const ConvexShape2D& circle, const ConvexShape2D& box, float& distance) {
    if (circle.count != 1 || box.count != 4) return 0;
    Vector2 lo, hi;
    if (!UprightBox(box, lo, hi)) return 0;
    const Vector2 c = circle.points[0];
    const float radii = circle.radius + box.radius;
    if (c.x >= lo.x && c.x <= hi.x && c.y >= lo.y && c.y <= hi.y) return radii > 0.0f ? 1 : 0;
    Vector2 onBox;
    float apart;
    if (!OutsideUprightBox(c, lo, hi, onBox, apart)) return 0;
    distance = apart - radii;
    return distance < 0.0f ? 1 : -1;
}
} // namespace

bool Overlaps(const ConvexShape2D& a, const ConvexShape2D& b) {
    if (a.count == 0 || b.count == 0 || !a.bounds.Intersects(b.bounds)) return false;
    const float radii = a.radius + b.radius;
    if (radii > 0.0f) {
        if (a.count == 1) return PointWithin(b, a.points[0], radii);
        if (b.count == 1) return PointWithin(a, b.points[0], radii);
    }
    if (const int verdict = PlainPairVerdict(a, b)) return verdict > 0;
    return Separate(a, b).distance < 0.0f;
}

void PreparePlainPolygon(const ConvexShape2D& polygon, PlainPolygon& out) {
    out.count = 0;
    const int k = polygon.count;
    if (polygon.radius != 0.0f || k < 3) return;
    const Vector2* pt = polygon.points.data();
    // BoxPolygonVerdict's own sums, corner by corner.
    float pxLo = pt[0].x, pxHi = pt[0].x, pyLo = pt[0].y, pyHi = pt[0].y;
    Vector2 prev = pt[0] - pt[k - 1];
    for (int i = 0; i < k; ++i) {
        const Vector2 a = pt[i];
        const Vector2 e = pt[i + 1 < k ? i + 1 : 0] - a;
        if (!(prev.Cross(e) > 0.0f)) return;
        prev = e;
        pxLo = std::min(pxLo, a.x), pxHi = std::max(pxHi, a.x);
        pyLo = std::min(pyLo, a.y), pyHi = std::max(pyHi, a.y);
        const float nx = -e.y, ny = e.x;
        const auto at = static_cast<std::size_t>(i);
        out.nx[at] = nx;
        out.ny[at] = ny;
        out.offset[at] = nx * a.x + ny * a.y;
        out.length2[at] = nx * nx + ny * ny;
    }
    out.xLo = pxLo, out.xHi = pxHi, out.yLo = pyLo, out.yHi = pyHi;
    out.reach = BoxReach(polygon.bounds);
    out.count = k;
}

int UprightBoxPolygonVerdict(const ConvexShape2D& box, Vector2 lo, Vector2 hi, const PlainPolygon& p) {
    // PlainPairVerdict(box, polygon) goes to BoxPolygonVerdict with the box first: the same
    // margin, the same depths and bands, and its answer once it is certain.
    if (p.count == 0) return 0;
    const float margin = 1e-3f + std::max(BoxReach(box.bounds), p.reach) * 1e-5f;
    const float overX = std::min(hi.x - p.xLo, p.xHi - lo.x), overY = std::min(hi.y - p.yLo, p.yHi - lo.y);
    if (overX < -margin || overY < -margin) return -1;
    const float cx = (lo.x + hi.x) * 0.5f, cy = (lo.y + hi.y) * 0.5f;
    const float hx = (hi.x - lo.x) * 0.5f, hy = (hi.y - lo.y) * 0.5f;
    const float margin2 = margin * margin;
    bool in = true;
    for (int i = 0; i < p.count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const float nx = p.nx[at], ny = p.ny[at];
        const float depth = nx * cx + ny * cy + std::fabs(nx) * hx + std::fabs(ny) * hy - p.offset[at];
        const float band = margin2 * p.length2[at];
        if (depth < 0.0f && depth * depth > band) return -1;
        if (!(depth > 0.0f && depth * depth > band)) in = false;
    }
    return in && overX > margin && overY > margin ? 1 : 0;
}

bool ContainsPoint(const ConvexShape2D& s, Vector2 p) {
    if (s.count == 0) return false;
    if (s.radius <= 0.0f) return s.count >= 3 && InsidePolygon(s, p);
    return PointWithin(s, p, s.radius);
}

// The cast once the starting separation is known.
bool CastFrom(const ConvexShape2D& a, Vector2 motion, const ConvexShape2D& b, float inflate, const Separation& sep,
              CastHit& hit) {
    if (sep.distance < inflate) {
        // Distance along a straight motion is convex: if it does not fall now, it never will.
        if (motion.Dot(sep.normal) >= -1e-7f * motion.Length()) return false;
        hit.fraction = 0.0f;
        hit.normal = sep.normal;
        hit.pointOnB = sep.pointOnB;
        return true;
    }
    // Too far to be reached by this motion at all.
    if ((sep.distance - inflate) * (sep.distance - inflate) > motion.LengthSquared()) return false;
    const float r = a.radius + b.radius + inflate;
    // A circle against an upright box, either way round: one ray against the rounded box.
    Vector2 lo, hi;
    if ((a.count == 1 && b.count == 4) || (a.count == 4 && b.count == 1)) {
        const bool circleMoves = a.count == 1;
        if (UprightBox(circleMoves ? b : a, lo, hi)) {
            float t;
            Vector2 nrm;
            const Vector2 centre = circleMoves ? a.points[0] : b.points[0];
            if (!RayRoundedBox(centre, circleMoves ? motion : -motion, lo, hi, r, t, nrm) || t > 1.0f) return false;
            hit.fraction = std::min(t, 1.0f);
            if (circleMoves) {
                hit.normal = nrm;
                hit.pointOnB = centre + motion * t - nrm * (a.radius + inflate);
            } else {
                hit.normal = -nrm;
                hit.pointOnB = centre + hit.normal * b.radius;
            }
            return true;
        }
    }
    float best = 1.0f + 1e-6f;
    Vector2 normal{};
    Vector2 onB{};
    bool found = false;
    for (int i = 0; i < a.count; ++i)
        for (int j = 0, n = EdgeCount(b); j < n; ++j) {
            Vector2 nrm;
            const float before = best;
            if (RayCapsule(a.points[i], motion, EdgeStart(b, j), EdgeEnd(b, j), r, best, nrm, SharedEnds(b, j)) && best < before) {
                normal = nrm;
                onB = a.points[i] + motion * best - nrm * (a.radius + inflate);
                found = true;
            }
        }
    // A moving point (a circle) has no edges of its own: the rays from b's corners would only meet
    // the circles round those corners again, which the pass above found at the same fractions.
    for (int i = 0; i < (a.count > 1 ? b.count : 0); ++i)
        for (int j = 0, n = EdgeCount(a); j < n; ++j) {
            Vector2 nrm;
            const float before = best;
            if (RayCapsule(b.points[i], -motion, EdgeStart(a, j), EdgeEnd(a, j), r, best, nrm, SharedEnds(a, j)) && best < before) {
                normal = -nrm;
                onB = b.points[i] + normal * b.radius;
                found = true;
            }
        }
    if (!found || best > 1.0f) return false;
    hit.fraction = std::min(best, 1.0f);
    hit.normal = normal;
    hit.pointOnB = onB;
    return true;
}

bool Cast(const ConvexShape2D& a, Vector2 motion, const ConvexShape2D& b, float inflate, CastHit& hit) {
    if (a.count == 0 || b.count == 0) return false;
    return CastFrom(a, motion, b, inflate, Separate(a, b), hit);
}

bool SweepOverlaps(const ConvexShape2D& a, Vector2 motion, const ConvexShape2D& b) {
    if (a.count == 0 || b.count == 0) return false;
    Rect2 swept = a.bounds.Merge(Rect2(a.bounds.position + motion, a.bounds.size));
    if (!swept.Intersects(b.bounds)) return false;
    // Overlapping where it starts (a shot inside a creature, a creature in a cone): no depth needed.
    // A circle and a box apart by more than the motion never meet (the cast's own first look).
    float apart = 0.0f;
    const bool circle = a.count == 1 || b.count == 1;
    const int verdict = !circle ? PlainPairVerdict(a, b) : a.count == 1 ? CircleInUprightBox(a, b, apart) : CircleInUprightBox(b, a, apart);
    if (verdict > 0) return true;
    if (verdict < 0 && circle && apart * apart > motion.LengthSquared()) return false;
    // A creature's box apart from a cone or a beam where it starts: apart all the way, as a
    // rule, or else well inside it where it ends, and then neither the separation nor the cast
    // below is needed.
    if (verdict < 0 && !circle) {
        Vector2 lo, hi;
        const float margin = RoundingMargin(swept, b.bounds);
        const bool boxMoves = UprightBox(a, lo, hi);
        if (boxMoves || UprightBox(b, lo, hi)) {
            const Vector2 boxMotion = boxMoves ? motion : -motion;
            const ConvexShape2D& poly = boxMoves ? b : a;
            if (SweptBoxClearOfPolygon(lo, hi, boxMotion, poly, margin)) return false;
            // Well inside the polygon where it ends, having started well apart from it: the two
            // met on the way (the cast finds where, which nobody here asks).
            if (BoxPolygonVerdict(lo + boxMotion, hi + boxMotion, poly, margin) > 0) return true;
        }
    }
    const Separation sep = Separate(a, b);
    if (sep.distance < 0.0f) return true;
    CastHit hit;
    return motion.LengthSquared() > 0.0f && CastFrom(a, motion, b, 0.0f, sep, hit);
}

bool RayCast(const ConvexShape2D& s, Vector2 from, Vector2 to, RayHit& hit) {
    if (s.count == 0 || ContainsPoint(s, from)) return false;
    const Vector2 d = to - from;
    float best = 1.0f + 1e-6f;
    Vector2 normal{};
    bool found = false;
    for (int j = 0, n = EdgeCount(s); j < n; ++j) {
        Vector2 nrm;
        const float before = best;
        if (RayCapsule(from, d, EdgeStart(s, j), EdgeEnd(s, j), s.radius, best, nrm) && best < before) {
            normal = nrm;
            found = true;
        }
    }
    if (!found || best > 1.0f) return false;
    hit.fraction = best;
    hit.point = from + d * best;
    hit.normal = normal;
    return true;
}

} // namespace Geometry2D
} // namespace Engine
