// The sonic carriage ("sonic"): sends sonic waves toward its target that pass through
// creatures, hurting and slowing each creature once. The waves read the carriage's star level
// for their speed and slow.
#pragma once

#include <cstdint>

#include "GameObjects/Train/DefensiveCarriage.h"

class Sonic : public DefensiveCarriage {
public:
    static constexpr const char* WavePath = "GameObjects/Projectiles/Types/SonicProjectile";
    static constexpr double AttackSpeedScaling = 0.25;
    static constexpr double DamageScaling = 1.8;
    static constexpr double LowEffectsWaveOpacity = 0.15;

    Sonic();

    std::int64_t StarLevel = 1;
    Engine::Vector2 MuzzlePoint{};

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    void Fire(Creature* target, double delta);
    double WaveOpacity() const;

protected:
    void EnterTree() override;
    void Process(double delta) override;
};
