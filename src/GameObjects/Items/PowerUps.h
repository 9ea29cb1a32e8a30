// The run-wide power-up bonuses and the power-up table. The bonuses are 0.0 while no power-up
// is active; the run variables' totals add them in. The table names the seven kinds; random
// drops pick among the kinds the profile has unlocked.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "Engine/Core/Math.h"

class PowerUp;

class PowerUps {
public:
    // The kinds, in table order.
    static constexpr std::array<std::string_view, 7> PowerUpDb = {"double_damage", "double_gem_value", "creature_slow",
                                                                   "life_regen",    "air_support",      "train_strength",
                                                                   "crit_damage"};

    // Fraction of the gem value added while the double-gem-value power-up runs.
    static inline double GemValueBonusPercent = 0.0;
    // Fraction added to every weapon attack (1 for each running double-damage power-up).
    static inline double CarriageDamageBonusPercent = 0.0;
    static inline double BonusCritChance = 0.0;
    static inline double CarriageCritDamageBonusPercent = 0.0;
    // Fraction added to the train's speed.
    static inline double TrainSpeedBonusPercent = 0.0;
    // Fraction taken off the creatures' walking speed.
    static inline double EnemyMovementSpeedPenaltyPercent = 0.0;
    // Fraction added to the train's hits on creatures (their extra damage share and push).
    static inline double TrainStrengthBonusPercent = 0.0;

    // Every run-wide power-up bonus back to 0.
    static void Reset() {
        GemValueBonusPercent = 0.0;
        CarriageDamageBonusPercent = 0.0;
        BonusCritChance = 0.0;
        CarriageCritDamageBonusPercent = 0.0;
        TrainSpeedBonusPercent = 0.0;
        EnemyMovementSpeedPenaltyPercent = 0.0;
        TrainStrengthBonusPercent = 0.0;
    }

    static bool IsKnownKey(std::string_view key);
    // The power-up of that kind at the position (not yet in the world), or none (logged) for a
    // key the table lacks.
    static std::unique_ptr<PowerUp> CreatePowerUp(const std::string& key, Engine::Vector2 position = {});
    // A kind drawn uniformly by the run's generator among the unlocked kinds; none when no kind
    // is unlocked.
    static std::unique_ptr<PowerUp> CreateRandomPowerUp(Engine::Vector2 position = {});
};
