// Homing on the player's train for the things that fly to it (gems, power-ups): the next velocity
// comes from TrainMath's guided move, aimed along the track ahead of the train's head with the
// train's base speed (its speed before the run's and the power-ups' bonuses).
//
// What every flier of one step reads of the train (the engine's position and square, the track's
// placement) is taken once and kept until the train moves or the next fixed-rate step: hundreds
// of gems in flight then cost one world-transform walk, not one each.
#pragma once

#include <cstdint>

#include "Engine/Core/Math.h"

namespace Engine {
class Curve2D;
class KinematicBody2D;
class Node2D;
} // namespace Engine
class Train;

class PhysicsHelper {
public:
    struct TrainView {
        const Train* train = nullptr;
        bool has_engine = false;
        Engine::Vector2 engine_position{};
        // 32 x 32, corner at the engine's position.
        Engine::Rect2 engine_square{};
        // The track follower's placement (none: no homing).
        const Engine::Curve2D* curve = nullptr;
        Engine::Transform2D to_world{};
        float length = 0.0f, h_offset = 0.0f, v_offset = 0.0f;
        bool loop = true;
        float progress = 0.0f, base_speed = 0.0f;
        // The follower node itself, for a track without a baked curve.
        void* follower = nullptr;
    };
    // The player's train as this step sees it.
    static const TrainView& View();

    // The new velocity of an object at position moving at velocity; without a train (or its
    // track follower) the velocity stays as it is.
    static Engine::Vector2 VelocityTowardsTrain(Engine::Vector2 position, Engine::Vector2 velocity, float acceleration,
                                                double delta);
    // The same, for a flier that already holds this step's view.
    static Engine::Vector2 VelocityTowardsTrain(const TrainView& view, Engine::Vector2 position,
                                                Engine::Vector2 velocity, float acceleration, double delta);
    // Stores the new velocity on the object and moves it by velocity x delta.
    static void UpdateObjectMovingTowardsTrain(Engine::Node2D& object, Engine::Vector2& velocity, float acceleration,
                                               double delta);
    static void UpdateObjectMovingTowardsTrain(Engine::KinematicBody2D& body, float acceleration, double delta);
};
