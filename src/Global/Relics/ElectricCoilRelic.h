// The electric-coil relic ("electric_coil"), made by merging charged discs with static
// discharge: the electric coil's discs zap every creature that comes near them. The merge of
// its set lives here too: the disc and chain carriages give way to one electric coil carriage.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class ElectricCoilRelic : public Relic {
public:
    static constexpr const char* Key = "electric_coil";
    static constexpr const char* CarriageKey = "electric_coil";
    // A zap's damage as a factor of the coil carriage's damage.
    static constexpr double LightningDamageIncreasePercent = 1.5;
    // The star level of the last electric coil carriage a merge made; for the process, not saved.
    static inline std::int64_t StartingLevel = 1;

    ElectricCoilRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }

    // Whether charged discs and static discharge are both owned.
    static bool CanMergeRelicsForElectricCoil();
    // The set's merge (see RelicMerge); true when the electric coil relic joined the bar.
    static bool MergeRelicsForElectricCoil();

    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
