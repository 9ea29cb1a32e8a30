// The run-wide power-up bonuses, reduced for now to the three that the run variables' totals
// add in and the train's speed bonus. All 0.0 while no power-up is active, which is always
// until power-ups exist.
#pragma once

class PowerUps {
public:
    // Fraction of the gem value added while the double-gem-value power-up runs.
    static inline double GemValueBonusPercent = 0.0;
    static inline double BonusCritChance = 0.0;
    static inline double CarriageCritDamageBonusPercent = 0.0;
    // Fraction added to the train's speed.
    static inline double TrainSpeedBonusPercent = 0.0;

    // Every run-wide power-up bonus back to 0.
    static void Reset() {
        GemValueBonusPercent = 0.0;
        BonusCritChance = 0.0;
        CarriageCritDamageBonusPercent = 0.0;
        TrainSpeedBonusPercent = 0.0;
    }
};
