// A body that does not move by itself (the objective): kinematic bodies stop against it.
#pragma once

#include "Engine/Physics/CollisionObject2D.h"

namespace Engine {

class StaticBody2D : public CollisionObject2D {
public:
    explicit StaticBody2D(std::string name = "StaticBody2D") : CollisionObject2D(PhysicsObjectKind::StaticBody, std::move(name)) {}
};

} // namespace Engine
