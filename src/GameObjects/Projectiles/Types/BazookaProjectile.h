// The bazooka's rocket: flies straight at 950 units a second (fixed physics steps x GameSpeed)
// toward its aim point. On the first creature it meets it explodes where it is (the blast plays,
// the rocket stops) and reports the creature (Hit); it goes when the blast has played. A rocket
// that meets nothing goes after its 4 s of life, without a blast. Not pooled.
#pragma once

#include "Engine/Core/Math.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"

namespace Engine {
class AnimatedSprite2D;
class CpuParticles2D;
class Sprite2D;
} // namespace Engine

class BazookaProjectile : public ProjectileBase {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/BazookaProjectile";
    static constexpr const char* ExplosionSound = "Resources/SoundEffects/Carriages/BazookaExplosion.wav";
    static constexpr double c_Speed = 950.0;
    static constexpr float c_BaseExplosionScaling = 8.0f;
    static constexpr double TimeToLive = 4.0;

    BazookaProjectile();

    // After the carriage added the rocket to the match. An aim point of (0, 0) aims at the target.
    void Fire(Engine::Vector2 start, Creature* target, Engine::Vector2 predicted = {});

    bool exploding = false;
    // Added to the blast's scale.
    Engine::Vector2 AddExplosionScale{};

    // The layout's parts; the carriage sets the blast's opacity.
    Engine::Sprite2D* Rocket = nullptr;
    Engine::CpuParticles2D* Trail = nullptr;
    Engine::AnimatedSprite2D* Explosion = nullptr;

    void _OnExplosionFinished();

protected:
    void PhysicsProcess(double delta) override;

private:
    void Explode();
};
