#pragma once

// Small helpers the collision tests share: a transform from its parts, and a shape placed in
// the world by one.
#include "Engine/Physics/Geometry2D.h"

namespace ShapeTestSupport {

inline Engine::Transform2D At(Engine::Vector2 p, float rotation = 0.0f, Engine::Vector2 scale = {1, 1}) {
    return Engine::Transform2D::FromParts(p, rotation, scale);
}

inline Engine::ConvexShape2D WorldShape(const Engine::Shape2D& s, const Engine::Transform2D& xf) {
    Engine::ConvexShape2D w;
    s.ToWorld(xf, w);
    return w;
}

} // namespace ShapeTestSupport
