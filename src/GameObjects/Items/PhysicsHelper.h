// Homing on the player's train for the things that fly to it (gems, power-ups): the next velocity
// comes from TrainMath's guided move, aimed along the track ahead of the train's head with the
// train's base speed (its speed before the run's and the power-ups' bonuses).
#pragma once

#include "Engine/Core/Math.h"

namespace Engine {
class KinematicBody2D;
class Node2D;
} // namespace Engine

class PhysicsHelper {
public:
    // The new velocity of an object at position moving at velocity; without a train (or its
    // track follower) the velocity stays as it is.
    static Engine::Vector2 VelocityTowardsTrain(Engine::Vector2 position, Engine::Vector2 velocity, float acceleration,
                                                double delta);
    // Stores the new velocity on the object and moves it by velocity x delta.
    static void UpdateObjectMovingTowardsTrain(Engine::Node2D& object, Engine::Vector2& velocity, float acceleration,
                                               double delta);
    static void UpdateObjectMovingTowardsTrain(Engine::KinematicBody2D& body, float acceleration, double delta);
};
