// The boomerang: thrown from its carriage at the target, it flies straight out, swerves to one
// side (its side and sharpness drawn from the process-wide generator) and homes back to its
// sender, spinning all the while. It strikes each living, fighting creature that enters it
// (Hit), and at its third strike it explodes (Impact at its point) and strikes no more. It goes
// when back with its sender, when its explosion has played, when its sender goes, or after
// 10 s. Moves by fixed physics steps without the GameSpeed factor. Not pooled.
#pragma once

#include <cstdint>

#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Engine/Physics/Area2D.h"

namespace Engine {
class AnimatedSprite2D;
class CollisionShape2D;
class Sprite2D;
} // namespace Engine

class Creature;

class BoomerangProjectile : public Engine::Area2D {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/BoomerangProjectile";
    static constexpr const char* HitSound = "Resources/SoundEffects/Carriages/BoomerangHit.wav";
    static constexpr const char* ExplosionSound = "Resources/SoundEffects/Carriages/BoomerangExplosion.wav";
    static constexpr double DefaultRotationSpeed = 15.0;
    static constexpr double DefaultSpeed = 450.0;
    static constexpr int DefaultHitsUntilExplosion = 3;
    static constexpr double SwerveAngleMinRange = 3.14159265358979323846 / 3.0;
    static constexpr double SwerveAngleMaxRange = 3.14159265358979323846 / 2.0;
    static constexpr double SharpTurnSpeed = 3.0;
    static constexpr float ReturnHomingStrength = 0.1f;
    static constexpr double ReturnToSenderRange = 32.0;
    static constexpr double MaxTimeToLive = 10.0;
    static constexpr double SwerveSeconds = 0.75;

    enum class State { Forward, Swerve, Return };

    BoomerangProjectile();

    // After the carriage added the boomerang to the match: from the firing carriage (its
    // position and star level) at the target.
    template <class BoomerangCarriage>
    void Fire(BoomerangCarriage& sender, Creature* target) {
        Fire(static_cast<Engine::Node2D*>(&sender), static_cast<std::int64_t>(sender.StarLevel), target);
    }
    void Fire(Engine::Node2D* sender, std::int64_t senderStarLevel, Creature* target);
    void Explode();
    void Remove();

    Engine::Signal<Creature*> Hit;
    Engine::Signal<Engine::Vector2> Impact;

    // Settings a layout or the carriage may change before firing.
    double RotationSpeed = DefaultRotationSpeed;
    int HitsUntilExplosion = DefaultHitsUntilExplosion;
    double Speed = DefaultSpeed;

    State FlightState = State::Forward;
    int Hits = 0;
    Engine::WeakRef<Engine::Node2D> Sender;
    Engine::Vector2 Velocity{};
    double TimeToArrive = 0.0;
    int SwerveDirection = 1;
    double SwerveTime = 0.0;
    double TargetSwerveAngle = 0.0;
    bool Exploding = false;
    double TimeToLive = MaxTimeToLive;
    std::int64_t SenderStarLevel = 1;

    // The layout's parts.
    Engine::Sprite2D* Sprite = nullptr;
    Engine::AnimatedSprite2D* ExplosionSprite = nullptr;
    Engine::CollisionShape2D* Polygon = nullptr;

    void _OnBodyEntered(Engine::CollisionObject2D* body);
    void _OnExplosionFinished();

protected:
    void PhysicsProcess(double delta) override;

private:
    bool _Removed = false;
};
