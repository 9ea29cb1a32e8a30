// The bazooka ("bazooka"): a rocket at the creature it has turned to, which explodes on the first
// creature it meets; the blast strikes that creature and splashes around it (half the area as
// radius). It aims only when ready to fire, leading its target by five frames of game time at
// the run's speed. A burst of muzzle fire shows for a second after each shot.
#pragma once

#include <cstdint>

#include "GameObjects/Train/DefensiveCarriage.h"

namespace Engine {
class AnimatedSprite2D;
}

class Bazooka : public DefensiveCarriage {
public:
    static constexpr const char* ProjectilePath = "GameObjects/Projectiles/Types/BazookaProjectile";
    static constexpr double AttackSpeedScaling = 0.33;
    static constexpr double DamageScaling = 2.15;
    static constexpr double AreaOfEffectScaling = 0.33;
    static constexpr double MuzzleFlashSeconds = 1.0;

    Bazooka();

    // The "Muzzle" node's position in the unit, zero without one.
    Engine::Vector2 MuzzlePoint{};

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // One rocket at the target; nothing (and no cooldown) when no rocket can be had.
    void Fire(Creature* target, double delta);

protected:
    void EnterTree() override;
    void Process(double delta) override;

private:
    Engine::AnimatedSprite2D* _MuzzleFlash = nullptr;
    double _FlashTime = 0.0;
};
