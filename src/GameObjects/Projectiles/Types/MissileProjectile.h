// The homing missile: flies at 750 units a second (fixed physics steps, no GameSpeed factor),
// steering 15 % of the way toward its target each step. When its target dies or goes it takes
// the nearest creature within 450 of where the target was; finding none it flies on straight
// and searches around itself each step. On the first creature it meets it explodes and reports
// the creature (Hit); it goes when the blast has played, or after 4 s of life without a blast.
// Not pooled.
#pragma once

#include "Engine/Core/Math.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"

namespace Engine {
class AnimatedSprite2D;
class Sprite2D;
} // namespace Engine

class MissileProjectile : public ProjectileBase {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/MissileProjectile";
    static constexpr const char* ExplosionSound = "Resources/SoundEffects/Carriages/MissileExplosion.wav";
    static constexpr double c_Speed = 750.0;
    static constexpr float c_BaseExplosionScaling = 4.0f;
    static constexpr double c_BaseMinDistanceSq = 0.0;
    static constexpr double c_BaseMaxDistanceSq = 450.0 * 450.0;
    static constexpr float SteeringWeight = 0.15f;
    static constexpr double TimeToLive = 4.0;

    MissileProjectile();

    // After the carriage added the missile to the match. An aim point of (0, 0) aims at the target.
    void Fire(Engine::Vector2 start, Creature* target, Engine::Vector2 predicted = {});
    // A missile without a target that flies straight at the point and never steers.
    void FireNonGuided(Engine::Vector2 start, Engine::Vector2 to);

    Engine::Vector2 AddExplosionScale{};
    CreatureRef Target;
    bool Guided = true;
    bool exploding = false;

    // The layout's parts.
    Engine::Sprite2D* Body = nullptr;
    Engine::AnimatedSprite2D* Explosion = nullptr;

    void _OnExplosionFinished();

protected:
    void EnterTree() override;
    void PhysicsProcess(double delta) override;

private:
    void Explode();
    // Where the target was last seen, to search around once it is gone.
    Engine::Vector2 _LastTargetPosition{};
};
