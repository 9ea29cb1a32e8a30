#include "GameObjects/Items/PhysicsHelper.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/Curve2D.h"
#include "Engine/Canvas/Path2D.h"
#include "Engine/Canvas/PathFollow2D.h"
#include "Engine/Physics/KinematicBody2D.h"
#include "GameObjects/Train/Train.h"
#include "Global/Global.h"
#include "Util/TrainMath.h"

Engine::Vector2 PhysicsHelper::VelocityTowardsTrain(Engine::Vector2 position, Engine::Vector2 velocity,
                                                    float acceleration, double delta) {
    const Train* train = Global::Player();
    Engine::PathFollow2D* follower = train ? train->PositionSetter() : nullptr;
    if (!follower) return velocity;
    const float progress = train->progress, speed = static_cast<float>(train->BaseSpeed());
    const auto* path = dynamic_cast<const Engine::Path2D*>(follower->GetParent());
    const Engine::Curve2D* curve = path ? path->GetCurve().get() : nullptr;
    if (curve && !curve->GetBakedPoints().empty() && curve->GetBakedLength() > 0.0f) {
        // The follower's own placement, read straight off the track: moving the follower node
        // would re-place its children at every sample.
        struct TrackSample {
            const Engine::Curve2D* curve;
            Engine::Transform2D to_world;
            float length, h, v;
            bool loop;
            Engine::Vector2 operator()(float at) const {
                if (!std::isfinite(at)) at = 0.0f;
                if (loop) {
                    at = std::fmod(at, length);
                    if (at < 0.0f) at += length;
                } else {
                    at = std::clamp(at, 0.0f, length);
                }
                Engine::Vector2 point, tangent;
                curve->SampleBakedWithTangent(at, point, tangent);
                const Engine::Vector2 normal(-tangent.y, tangent.x);
                return to_world.Xform(point + tangent * h + normal * v);
            }
        } sample{curve, path->GetGlobalTransform(), curve->GetBakedLength(), follower->GetHOffset(),
                 follower->GetVOffset(), follower->IsLooping()};
        return TrainMath::guided_move_toward(sample, progress, speed, acceleration, static_cast<float>(delta), position,
                                             velocity);
    }
    auto sample = [follower](float at) {
        follower->SetProgress(at);
        return follower->GetGlobalPosition();
    };
    return TrainMath::guided_move_toward(sample, progress, speed, acceleration, static_cast<float>(delta), position,
                                         velocity);
}

void PhysicsHelper::UpdateObjectMovingTowardsTrain(Engine::Node2D& object, Engine::Vector2& velocity,
                                                   float acceleration, double delta) {
    const Engine::Vector2 position = object.GetGlobalPosition();
    velocity = VelocityTowardsTrain(position, velocity, acceleration, delta);
    object.SetGlobalPosition(position + velocity * static_cast<float>(delta));
}

void PhysicsHelper::UpdateObjectMovingTowardsTrain(Engine::KinematicBody2D& body, float acceleration, double delta) {
    UpdateObjectMovingTowardsTrain(body, body.Velocity, acceleration, delta);
}
