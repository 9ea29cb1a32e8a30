// The creature a collision body is, or none. The area handlers of the shots and carriages meet
// thousands of bodies a frame, nearly all of them creatures: a body whose type is exactly the
// creature's is taken as one at once, and only any other body pays for the full cast (which
// still answers for a body of a class derived from the creature's, or of no creature at all).
#pragma once

#include <typeinfo>

#include "Engine/Physics/CollisionObject2D.h"
#include "GameObjects/Creatures/Creature.h"

inline Creature* CreatureBody(Engine::CollisionObject2D* body) {
    if (!body) return nullptr;
    if (typeid(*body) == typeid(Creature)) return static_cast<Creature*>(body);
    return dynamic_cast<Creature*>(body);
}
