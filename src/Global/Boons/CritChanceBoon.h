// The crit-chance boon, reduced for now to its starting crit chance and damage (0 at level 0).
#pragma once

class CritChanceBoon {
public:
    // The boon's value in percent.
    static inline double Value = 0.0;
    static double GetCritChance() { return Value / 100.0; }
    static double GetCritDamage() { return GetCritChance() * 10.0; }
};
