// The freezing carriage ("freezing"): an ice shot from the carriage itself at its target, which
// bursts at the target's spot. The burst deals one attack (one critical roll for all) to every
// creature within the area as radius and freezes each survivor, 2.5 s plus 1 s per star level
// above the first (less on bosses and on repeats, by the freeze's own rules); higher star
// levels burst wider. It aims only when ready to fire.
#pragma once

#include <cstdint>

#include "GameObjects/Train/DefensiveCarriage.h"

class Freezing : public DefensiveCarriage {
public:
    static constexpr const char* ProjectilePath = "GameObjects/Projectiles/Types/FreezingProjectile";
    static constexpr double AttackSpeedScaling = 0.65;
    static constexpr double DamageScaling = 0.7;
    static constexpr double AreaOfEffectScaling = 0.5;
    static constexpr double LowEffectsOpacity = 0.15;

    Freezing();

    double TimeFrozenSecs = 2.5;
    double TimeFrozenAdditionalPerStarLevel = 1.0;
    Engine::Vector2 ExtraScalingPerStarLevel{0.5f, 0.5f};
    std::int64_t StarLevel = 1;

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // One ice shot at the target; nothing (and no cooldown) when no shot can be had.
    void Fire(Creature* target);
    // The freeze burst at the point.
    void OnFreezingProjectileImpact(Engine::Vector2 point);

protected:
    void Process(double delta) override;
};
