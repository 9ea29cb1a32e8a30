// The grenade: lobbed at 45 degrees toward its aim point (launch speed capped at 650) under a
// gravity of 800, it bounces up to three times at half speed, rests, and explodes 0.75 s after
// coming to rest, or at once when it slides into a creature. It reports the explosion's point
// (Impact) and never a Hit. Steps scale by GameSpeed. Not pooled.
#pragma once

#include <utility>

#include "Engine/Core/Math.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"

namespace Engine {
class AnimatedSprite2D;
}

class GrenadeProjectile : public ProjectileBase {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/GrenadeProjectile";
    static constexpr const char* ExplosionLayoutPath = "Resources/Sprites/Effects/GrenadeExplosion";
    static constexpr const char* ExplosionSound = "Resources/SoundEffects/Carriages/GrenadeExplosion.wav";
    static constexpr double c_InitialSpeed = 650.0;
    static constexpr double c_Gravity = -800.0;
    static constexpr double c_BounceDampening = 0.5;
    static constexpr double c_StopBouncingThreshold = 20.0;
    static constexpr int c_MaxBounces = 3;
    static constexpr double c_RotationMultiplier = 0.1;
    static constexpr double c_InitialArcAngleRad = 0.78539816339744830962;
    static constexpr double c_BlowUpAfterSeconds = 0.75;
    static constexpr float BaseGrenadeExplosionScaling = 3.0f;
    static constexpr float LowEffectsOpacity = 0.15f;

    GrenadeProjectile();

    void Fire(Engine::Vector2 start, Creature* target, Engine::Vector2 predicted = {});
    // Horizontal and vertical launch speeds of a 45-degree throw that would land that far away.
    static std::pair<double, double> CalculateInitialVelocities(double distance);

    Engine::Vector2 AddExplosionScale{};
    Engine::Vector2 ground_velocity{};
    double height_offset = 50.0;
    double height_velocity = 400.0;
    int bounces = 0;
    double blow_up_timer = 0.0;
    bool exploding = false;
    Engine::AnimatedSprite2D* explosion = nullptr;
    Engine::Node2D* Shadow = nullptr;

protected:
    void PhysicsProcess(double delta) override;

private:
    void Explode();
    // Explode, then report the point.
    void Detonate();
    void _OnExplosionFinished();
};
