// The run-wide power-up bonuses and the making of power-ups. The bonuses are 0.0 while no
// power-up is active (1.0 is +100 %); active power-ups change them and the train, the carriages,
// the creatures and the run's totals read them. Every run starts them at 0 (`Reset`); leaving a
// run takes nothing back. The kinds themselves are in PowerUpDb.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Engine/Core/Math.h"

class PowerUp;

class PowerUps {
public:
    static constexpr double LifeRegenBaseHealthRestored = 0.15;
    static constexpr double CritDamageBonusCritPerStack = 0.25;

    // Fraction of the gem value added to the run's total gem value.
    static inline double GemValueBonusPercent = 0.0;
    // Fraction added to the carriages' damage (and the air-support blasts').
    static inline double CarriageDamageBonusPercent = 0.0;
    // Fraction taken off the creatures' walking speed.
    static inline double EnemyMovementSpeedPenaltyPercent = 0.0;
    // Fraction added to the train's speed (no kind raises it).
    static inline double TrainSpeedBonusPercent = 0.0;
    // Fraction added to the train's hits on creatures (their extra damage share and push).
    static inline double TrainStrengthBonusPercent = 0.0;
    // Added to the run's critical damage factor.
    static inline double CarriageCritDamageBonusPercent = 0.0;
    // Added to the run's critical strike chance.
    static inline double BonusCritChance = 0.0;
    // The "creature_slow" power-ups active now.
    static inline int ActiveCreatureSlowCount = 0;

    // Every run-wide power-up bonus and the slow count back to 0.
    static void Reset();

    static bool IsKnownKey(std::string_view key);
    // The power-up of that kind from its layout, with the kind's record loaded, at the position
    // (not yet in the world); none (logged) for a key the table lacks.
    static std::unique_ptr<PowerUp> CreatePowerUp(const std::string& key, Engine::Vector2 position = {});
    // A kind drawn uniformly by the run's generator among the unlocked kinds, in table order;
    // none when no kind is unlocked.
    static std::unique_ptr<PowerUp> CreateRandomPowerUp(Engine::Vector2 position = {});

    // 0 for no stacks, else 1 - (1 - base)^stacks, at most maximum.
    static double CalculateDiminishingReturns(double stacks, double base_amount, double maximum = 9999999999.0);
};
