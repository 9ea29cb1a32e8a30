// The flame-turret relic ("flameturret"), made by merging flamer, combustion and turret offense:
// the engineer's turrets and the flamethrowers give way to one flameturret carriage, whose
// turrets burn what they hit and curse the creatures around them. The set's merge lives here.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class FlameturretRelic : public Relic {
public:
    static constexpr const char* Key = "flameturret";
    static constexpr const char* CarriageKey = "flameturret";
    // The engineer: the carriage kind that deploys turrets.
    static constexpr const char* TurretKey = "turret";
    static constexpr std::int64_t NumberOfBurns = 5;
    // Diameter of the curse zone around its turrets.
    static constexpr double DamageIncreaseRadius = 500.0;
    static constexpr double IncreasedDamageTakenPercent = 0.3;
    // Star levels the merged carriage gains for each turret offense stack beyond the first.
    static constexpr std::int64_t LevelsPerExtraTurretOffenseStack = 3;
    // The star level of the last flameturret carriage a merge made; for the process, not saved.
    static inline std::int64_t StartingLevel = 1;

    FlameturretRelic();

    static bool IsOwned() { return IsKeyOwned(Key); }

    // Whether flamer, combustion and turret offense are all owned.
    static bool CanMergeRelicsForFlameturret();
    // The set's merge (see RelicMerge); true when the flameturret relic joined the bar.
    static bool MergeRelicsForFlameturret();

    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
