// The life carriage's shot: flies straight at 650 units a second (fixed physics steps x
// GameSpeed) toward its aim point, reports the first creature it strikes (Hit) and goes at once;
// a shot that meets nothing goes after 4 s. Not pooled.
#pragma once

#include "Engine/Core/Math.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"

class LifeProjectile : public ProjectileBase {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/LifeProjectile";
    static constexpr double c_Speed = 650.0;
    static constexpr double TimeToLive = 4.0;

    LifeProjectile();

    // After the carriage added the shot to the match. An aim point of (0, 0) aims at the target.
    void Fire(Engine::Vector2 start, Creature* target, Engine::Vector2 predicted = {});

protected:
    void PhysicsProcess(double delta) override;
};
