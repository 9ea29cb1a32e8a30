// The shotgun's pellet: flies straight at 900 units a second at the fixed physics rate and
// reports every creature it collides with, passing through as many as its pierce count allows;
// it goes after its last allowed hit or after 3 s (it never looks at the screen). Pooled
// (Pools::ShotgunProjectile).
#pragma once

#include <cstdint>

#include "Engine/Core/Math.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"

class ShotgunProjectile : public ProjectileBase {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/ShotgunProjectile";
    static constexpr double c_Speed = 900.0;
    static constexpr double TimeToLive = 3.0;

    ShotgunProjectile();

    void Fire(Engine::Vector2 start, Creature* target, Engine::Vector2 predicted = {}, std::int64_t pierce = 0);

    Engine::Vector2 from{};
    CreatureRef target;
    Engine::Vector2 target_pos{};
    std::int64_t penetrate_number = 0;
    std::int64_t penetrated = 0;

protected:
    void EnterTree() override;
    void PhysicsProcess(double delta) override;
};
