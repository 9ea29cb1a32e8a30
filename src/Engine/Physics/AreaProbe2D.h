// A wide area's shape made ready to sort out, from a box alone, what lies wholly inside it (it
// overlaps) and what lies wholly outside (it does not), so that a pit or a cone over a packed
// crowd runs the exact tests only for the bodies on its rim. A box within a small _Margin of the
// rim is left undecided, far beyond the rounding of the exact tests.
#pragma once

#include <array>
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

private:
    enum class Kind : std::uint8_t { None, Circle, Capsule, Polygon } _Kind = Kind::None;
    float _Radius = 0.0f, _Margin = 0.0f;
    int _Count = 0;
    std::array<Vector2, Shape2D::MaxPolygonPoints> _Points{};
    // A polygon's edges: inward unit normals and their lines' offsets along them.
    std::array<Vector2, Shape2D::MaxPolygonPoints> _Normals{};
    std::array<float, Shape2D::MaxPolygonPoints> _Offsets{};
};

} // namespace Engine
