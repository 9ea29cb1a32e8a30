// A wide area's shape made ready to sort out, from a box alone, what lies wholly inside it (it
// overlaps) and what lies wholly outside (it does not), so that a pit or a cone over a packed
// crowd runs the exact tests only for the bodies on its rim. A box within a small _Margin of the
// rim is left undecided, far beyond the rounding of the exact tests.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "Engine/Core/Math.h"
#include "Engine/Physics/Geometry2D.h"

namespace Engine {

class AreaProbe2D {
public:
    // For the given world shape (null or empty: no probe, everything is undecided).
    void Make(const ConvexShape2D* shape);
    bool IsReady() const { return _Kind != Kind::None; }
    // 1 inside, -1 outside, 0 undecided. Whatever lies within `box` is inside or outside.
    int Classify(const Rect2& box) const;

    // The same answer for one kind of shape, inline: a search sorting a crowd picks the kind
    // once and asks it for every box.
    enum class Kind : std::uint8_t { None, Circle, Capsule, Polygon };
    Kind GetKind() const { return _Kind; }
    int ClassifyCircle(const Rect2& box) const {
        const Vector2 lo = box.position, hi = box.position + box.size;
        const Vector2 c = _Points[0];
        const float nx = std::clamp(c.x, lo.x, hi.x) - c.x, ny = std::clamp(c.y, lo.y, hi.y) - c.y;
        const float out = _Radius + _Margin;
        if (nx * nx + ny * ny >= out * out) return -1;
        const float fx = std::max(c.x - lo.x, hi.x - c.x), fy = std::max(c.y - lo.y, hi.y - c.y);
        const float in = _Radius - _Margin;
        return in > 0.0f && fx * fx + fy * fy < in * in ? 1 : 0;
    }
    int ClassifyPolygon(const Rect2& box) const {
        // Inside every edge's line by the margin: inside. Beyond one edge's line by the
        // radius and the margin: outside. The box's nearest and farthest corners from an
        // edge's line lie half its size, weighed by the normal, either side of its centre.
        const Vector2 lo = box.position, hi = box.position + box.size;
        const float cx = (lo.x + hi.x) * 0.5f, cy = (lo.y + hi.y) * 0.5f;
        const float hx = (hi.x - lo.x) * 0.5f, hy = (hi.y - lo.y) * 0.5f;
        const float beyond = -(_Radius + _Margin);
        bool inside = true;
        for (int i = 0; i < _Count; ++i) {
            const Vector2 n = _Normals[static_cast<std::size_t>(i)];
            const float centre = n.x * cx + n.y * cy - _Offsets[static_cast<std::size_t>(i)];
            const float half = std::fabs(n.x) * hx + std::fabs(n.y) * hy;
            if (centre + half <= beyond) return -1;
            if (centre - half <= _Margin) inside = false;
        }
        return inside ? 1 : 0;
    }

private:
    int ClassifyCapsule(const Rect2& box) const;
    Kind _Kind = Kind::None;
    float _Radius = 0.0f, _Margin = 0.0f;
    int _Count = 0;
    std::array<Vector2, Shape2D::MaxPolygonPoints> _Points{};
    // A polygon's edges: inward unit normals and their lines' offsets along them.
    std::array<Vector2, Shape2D::MaxPolygonPoints> _Normals{};
    std::array<float, Shape2D::MaxPolygonPoints> _Offsets{};
};

} // namespace Engine
