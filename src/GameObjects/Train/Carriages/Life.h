// The life carriage ("life"): a straight shot at its target; each hit may first heal the
// objective by the carriage's star level (the heal draw comes before the hit's critical draw).
// From star 7 the heal chance passes 1 and every hit heals.
#pragma once

#include <cstdint>

#include "GameObjects/Train/DefensiveCarriage.h"

class Life : public DefensiveCarriage {
public:
    static constexpr double AttackSpeedScaling = 0.65;
    static constexpr double DamageScaling = 1.0;
    static constexpr double BaseChanceToRestoreLife = 0.1;
    static constexpr double ChancePerStarLevel = 0.1;
    static constexpr double ChancePerExtraStarLevel = 0.075;

    Life();

    std::int64_t StarLevel = 1;
    // 0.1 x star + 0.075 (star - 1); may pass 1.
    double ChanceToRestoreLife = BaseChanceToRestoreLife;
    Engine::Vector2 MuzzlePoint{};

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // One shot, then the cooldown; none when no shot could be had.
    void Fire(Creature* target, double delta);
    void OnLifeHitHandler(Creature* creature);

protected:
    void EnterTree() override;
    void Process(double delta) override;
};
