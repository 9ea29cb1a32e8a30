// A collision shape as the game describes it: a circle, a rectangle, a capsule or a convex
// polygon in the shape's own space. The world turns it into a ConvexShape2D (Geometry2D.h)
// under the owner's global transform; sizes may change at run time.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "Engine/Core/Math.h"

namespace Engine {

enum class ShapeType : std::uint8_t { Circle, Rectangle, Capsule, ConvexPolygon };

struct ConvexShape2D;

class Shape2D {
public:
    // Polygons with more corners than this are refused (logged); the game's polygons are small.
    static constexpr int MaxPolygonPoints = 16;

    Shape2D() = default; // a circle of radius 10
    static Shape2D Circle(float radius);
    // Centred on the origin, `size` the full width and height.
    static Shape2D Rectangle(Vector2 size);
    // Upright along the local y axis; `height` is the full length including both round ends.
    static Shape2D Capsule(float radius, float height);
    // The convex hull of the points is used; fewer than three distinct points or more than
    // MaxPolygonPoints give an empty polygon that touches nothing (logged).
    static Shape2D ConvexPolygon(std::span<const Vector2> points);

    ShapeType GetType() const { return _Type; }
    float GetRadius() const { return _Radius; }
    Vector2 GetSize() const { return _Size; }
    float GetHeight() const { return _Height; }
    int GetPointCount() const { return _PointCount; }
    Vector2 GetPoint(int i) const { return _Points[static_cast<std::size_t>(i)]; }

    // Run-time size changes; negative values are clamped to 0.
    void SetRadius(float radius);
    void SetSize(Vector2 size);
    void SetHeight(float height);

    // The world form under `xform` (the owner's global transform times the shape's local one).
    // Circles take the larger scale axis as their radius, capsules the scale across their axis:
    // squashed circles are not ellipses here.
    void ToWorld(const Transform2D& xform, ConvexShape2D& out) const;

private:
    ShapeType _Type = ShapeType::Circle;
    float _Radius = 10.0f;
    float _Height = 20.0f;
    Vector2 _Size{20.0f, 20.0f};
    std::array<Vector2, MaxPolygonPoints> _Points{};
    int _PointCount = 0;
};

} // namespace Engine
