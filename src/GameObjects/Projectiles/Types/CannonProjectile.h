// The cannonball: flies straight and fast (1150 units a second, at the fixed physics rate, not
// scaled by GameSpeed) toward its aim point. On the first creature it strikes it plays the blast,
// reports the creature (Hit), stops and puffs its impact smoke; it goes when the smoke has
// cleared, or after 3 s in any case. Not pooled.
#pragma once

#include "Engine/Core/Math.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"

namespace Engine {
class CpuParticles2D;
class Sprite2D;
} // namespace Engine

class CannonProjectile : public ProjectileBase {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/CannonProjectile";
    static constexpr const char* ExplosionSound = "Resources/SoundEffects/Carriages/CannonExplosion.wav";
    static constexpr double c_Speed = 1150.0;
    static constexpr double TimeToLive = 3.0;

    CannonProjectile();

    // After the carriage added the ball to the match. An aim point of (0, 0) aims at the target.
    void Fire(Engine::Vector2 start, Creature* target, Engine::Vector2 predicted = {});

    // The layout's parts.
    Engine::Sprite2D* Ball = nullptr;
    Engine::CpuParticles2D* ImpactSmokeEmitter = nullptr;

    void _OnImpactSmokeEmitterFinished();

protected:
    void EnterTree() override;
    void PhysicsProcess(double delta) override;

private:
    bool _Struck = false;
};
