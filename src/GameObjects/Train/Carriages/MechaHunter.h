// The mecha hunter ("mecha_hunter"), made only by the relic merge of the machine gun and the
// bounty hunter: two pooled gun shots from "MuzzleLeft" and "MuzzleRight" that pass through
// three creatures; every hit bleeds a surviving creature twice and raises the run's gem value
// for good.
#pragma once

#include <cstdint>

#include "GameObjects/Train/DefensiveCarriage.h"
#include "Global/Relics/MechaHunterRelic.h"
#include "Util/LargeNumber.h"

class MechaHunter : public DefensiveCarriage {
public:
    static constexpr double AttackSpeedScaling = 0.15;
    static constexpr double DamageScaling = 1.25;
    static constexpr std::int64_t GemIncreasePerStarLevel = 6;

    MechaHunter();

    // What one hit adds to the run's bonus gem value: 2 + 6 (star - 1).
    LargeNumber GemIncreaseAmount = LargeNumber::from_int(2);
    std::int64_t NumberOfEnemiesToPenetrate = MechaHunterRelic::PenetrateNumber;
    std::int64_t BleedStacksPerHit = MechaHunterRelic::NumberOfBleeds;
    Engine::Vector2 MuzzleLeftPoint{};
    Engine::Vector2 MuzzleRightPoint{};

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // A shot from each hand, then one cooldown; none when no shot could be had.
    void Fire(Creature* target, double delta);
    void OnHitHandler(Creature* creature);

protected:
    void EnterTree() override;
    void Process(double delta) override;
};
