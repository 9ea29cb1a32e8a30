// The machine gun's bullet: flies straight at 650 units a second at the fixed physics rate,
// reports each living creature it strikes and passes through as many as its pierce count allows,
// flying through dead ones; it goes after its last allowed hit, on the first step outside the
// screen rectangle, or after 3 s. Pooled (Pools::MachineGunProjectile).
#pragma once

#include <cstdint>

#include "Engine/Core/Math.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"

class MachineGunProjectile : public ProjectileBase {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/MachineGunProjectile";
    static constexpr double c_Speed = 650.0;
    static constexpr double TimeToLive = 3.0;

    MachineGunProjectile();

    // After the carriage added the bullet to the match. A predicted point of (0, 0) aims at the
    // target's position.
    void Fire(Engine::Vector2 start, Creature* target, Engine::Vector2 predicted = {}, std::int64_t pierce = 0);

    Engine::Vector2 from{};
    CreatureRef target;
    Engine::Vector2 target_pos{};
    Engine::Vector2 direction{};
    Engine::Rect2 screen_size{};
    std::int64_t penetrates_number = 0;
    std::int64_t penetrated = 0;

protected:
    void PhysicsProcess(double delta) override;
};
