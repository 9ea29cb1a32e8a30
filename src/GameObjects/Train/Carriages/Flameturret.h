// The flame-turret carriage ("flameturret", made only by the relic merge): throws a flame turret
// beside its target. Each creature in the turret's flame is struck every 0.25 s from the
// turret's own damage (not the carriage's), with the boss boon of an ordinary hit, and one that
// survives is set burning with five stacks; the tick numbers show in orange.
#pragma once

#include <cstdint>

#include "Engine/Core/Math.h"
#include "GameObjects/Projectiles/Types/TurretDeployment.h"
#include "GameObjects/Train/DefensiveCarriage.h"

class FlameturretProjectile;

class Flameturret : public DefensiveCarriage {
public:
    static constexpr double AttackSpeedScaling = 0.05;
    static constexpr double RangeScaling = 0.08;
    static constexpr Engine::Color TickColor{1.0f, 0.55f, 0.0f, 1.0f};

    Flameturret();

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    void Fire(Creature* target);
    void OnHitHandler(Creature* creature, FlameturretProjectile* turret);
    TurretDeployment::Placer Placer() const;

protected:
    void Process(double delta) override;

private:
    std::int64_t StarLevel() const;

    std::int64_t _StarLevel = 1;
};
