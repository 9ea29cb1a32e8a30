/*
 * Steers objects towards the train from a snapshot of the train and its track that is shared by
 * the callers of one step. View() refreshes the snapshot when its key changes, SampleTrack turns a
 * distance along the track into a world point, and the velocity functions hand that sampling to
 * TrainMath::guided_move_toward. The static snapshot and the remembered head point are tied
 * together by a counter of views taken, so both go stale at the same moment.
 */
#include "GameObjects/Items/PhysicsHelper.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Engine/Canvas/Curve2D.h"
#include "Engine/Canvas/Path2D.h"
#include "Engine/Canvas/PathFollow2D.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Physics/KinematicBody2D.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Util/TrainMath.h"

namespace {
// What must stay equal for the snapshot to be reused. Progress is part of it, so a train that
// moves within one frame still causes a fresh reading.
struct ViewKey {
    std::uint64_t train_id = 0;
    const Engine::SceneTree* tree = nullptr;
    std::uint64_t physics_frame = 0, frame = 0;
    float progress = 0.0f;
    bool operator==(const ViewKey&) const = default;
};

// Counts the views taken: a point of the track sampled for one view holds until the next.
std::uint64_t g_ViewsTaken = 0;

// World point at a distance along the baked track. On a looping track of length 1000, 1030 becomes
// 30 and -30 becomes 970; on an open one they clamp to 1000 and 0. View() sets a curve only with a
// length above zero, which fmod needs.
Engine::Vector2 SampleTrack(const PhysicsHelper::TrainView& view, float at) {
    if (!std::isfinite(at)) at = 0.0f;
    if (view.loop) {
        at = std::fmod(at, view.length);
        if (at < 0.0f) at += view.length;
    } else {
        at = std::clamp(at, 0.0f, view.length);
    }
    Engine::Vector2 point, tangent;
    view.curve->SampleBakedWithTangent(at, point, tangent);
    // The tangent turned a quarter: (1, 0) gives (0, 1). The follower's two offsets are applied
    // along the tangent and this normal before the world transform.
    const Engine::Vector2 normal(-tangent.y, tangent.x);
    return view.to_world.Xform(point + tangent * view.h_offset + normal * view.v_offset);
}
} // namespace

const PhysicsHelper::TrainView& PhysicsHelper::View() {
    static TrainView view;
    static ViewKey cached;
    static bool has_cached = false;
    const Train* train = Global::Player();
    ViewKey key;
    if (train) {
        key.train_id = train->GetInstanceId();
        key.tree = train->GetTree();
        key.physics_frame = key.tree ? key.tree->GetPhysicsFrameCount() : 0;
        key.frame = key.tree ? key.tree->GetFrameCount() : 0;
        key.progress = train->progress;
    }
    // Outside a tree nothing marks the steps: read afresh every time.
    if (has_cached && key == cached && key.tree) return view;
    has_cached = true;
    cached = key;
    ++g_ViewsTaken;
    // Starts from an empty view, so a missing engine, follower or curve leaves defaults and not
    // the previous train's values. Callers hold a reference to this one object, and the next
    // refresh changes it under them.
    view = TrainView{};
    view.train = train;
    if (!train) return view;
    if (const TrainCarriage* engine = train->Head()) {
        view.has_engine = true;
        view.engine_position = engine->GetGlobalPosition();
        view.engine_square = {view.engine_position, {32.0f, 32.0f}};
    }
    view.progress = train->progress;
    view.base_speed = static_cast<float>(train->BaseSpeed());
    Engine::PathFollow2D* follower = train->PositionSetter();
    view.follower = follower;
    const auto* path = follower ? dynamic_cast<const Engine::Path2D*>(follower->GetParent()) : nullptr;
    const Engine::Curve2D* curve = path ? path->GetCurve().get() : nullptr;
    if (curve && !curve->GetBakedPoints().empty() && curve->GetBakedLength() > 0.0f) {
        view.curve = curve;
        view.to_world = path->GetGlobalTransform();
        view.length = curve->GetBakedLength();
        view.h_offset = follower->GetHOffset();
        view.v_offset = follower->GetVOffset();
        view.loop = follower->IsLooping();
    }
    return view;
}

Engine::Vector2 PhysicsHelper::VelocityTowardsTrain(Engine::Vector2 position, Engine::Vector2 velocity,
                                                    float acceleration, double delta) {
    return VelocityTowardsTrain(View(), position, velocity, acceleration, delta);
}

Engine::Vector2 PhysicsHelper::VelocityTowardsTrain(const TrainView& view, Engine::Vector2 position,
                                                    Engine::Vector2 velocity, float acceleration, double delta) {
    if (!view.follower) return velocity;
    if (view.curve) {
        // Every flier of a step first samples the track at the train's own progress: that point
        // is worked out once per view.
        static std::uint64_t head_view = 0;
        static std::uint32_t head_at = 0;
        static Engine::Vector2 head_point{};
        auto sample = [&view](float at) {
            // (compared bit for bit: the same float, not only an equal one)
            const auto bits = std::bit_cast<std::uint32_t>(at);
            // The memo is keyed by the global count and not by the view passed in, so callers must
            // pass the view that View() returned last.
            if (head_view == g_ViewsTaken && bits == head_at) return head_point;
            const Engine::Vector2 point = SampleTrack(view, at);
            // Only the point at the train's own progress is kept. Samples further along the track
            // differ between fliers and would push it out.
            if (bits == std::bit_cast<std::uint32_t>(view.progress)) {
                head_view = g_ViewsTaken;
                head_at = bits;
                head_point = point;
            }
            return point;
        };
        return TrainMath::guided_move_toward(sample, view.progress, view.base_speed, acceleration,
                                             static_cast<float>(delta), position, velocity);
    }
    // A follower off any baked track: placed and read.
    auto* follower = static_cast<Engine::PathFollow2D*>(view.follower);
    auto sample = [follower](float at) {
        follower->SetProgress(at);
        return follower->GetGlobalPosition();
    };
    return TrainMath::guided_move_toward(sample, view.progress, view.base_speed, acceleration,
                                         static_cast<float>(delta), position, velocity);
}

void PhysicsHelper::UpdateObjectMovingTowardsTrain(Engine::Node2D& object, Engine::Vector2& velocity,
                                                   float acceleration, double delta) {
    const Engine::Vector2 position = object.GetGlobalPosition();
    velocity = VelocityTowardsTrain(position, velocity, acceleration, delta);
    // The new velocity, not the old one, moves the object, starting from the position read before
    // the update.
    object.SetGlobalPosition(position + velocity * static_cast<float>(delta));
}

void PhysicsHelper::UpdateObjectMovingTowardsTrain(Engine::KinematicBody2D& body, float acceleration, double delta) {
    UpdateObjectMovingTowardsTrain(body, body.Velocity, acceleration, delta);
}
