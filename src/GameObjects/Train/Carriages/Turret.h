// The turret carriage ("turret"): throws a gun turret beside its target; the turret shoots by
// itself and, from star 3, fires missiles. Every hit starts from the turret's own damage, not
// the carriage's. A shot is an ordinary hit of the carriage (the boss boon included); a missile
// blast counts its kills for the carriage but raises none of its hit signals, adds no boss bonus
// and passes each creature of its splash through that creature's own damage increase.
#pragma once

#include <cstdint>

#include "GameObjects/Projectiles/Types/TurretDeployment.h"
#include "GameObjects/Train/DefensiveCarriage.h"

class TurretProjectile;

class Turret : public DefensiveCarriage {
public:
    static constexpr double BaseMissileAreaOfEffect = 75.0;
    static constexpr double MissileAreaScaling = 0.2;
    static constexpr double RangeScaling = 0.25;

    Turret();

    double MissileAreaOfEffect = BaseMissileAreaOfEffect;

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // One turret thrown toward the target.
    void Fire(Creature* target);
    void OnHitHandler(Creature* creature, TurretProjectile* turret);
    void OnMissileImpactHandler(Creature* creature, TurretProjectile* turret);
    // What a deployed turret reads of this carriage.
    TurretDeployment::Placer Placer() const;

protected:
    void Process(double delta) override;

private:
    std::int64_t StarLevel() const;
    // One creature of a missile blast: its own increase, the damage, the kill, the number.
    void StrikeByMissile(Creature& creature, double damage, double& total);

    std::int64_t _StarLevel = 1;
};
