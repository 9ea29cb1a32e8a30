// The electric-coil relic ("electric_coil"), made by merging charged discs with static
// discharge: the electric coil's discs zap every creature that comes near them.
#pragma once

#include "Global/Relics/Relic.h"

class ElectricCoilRelic : public Relic {
public:
    static constexpr const char* Key = "electric_coil";
    // A zap's damage as a factor of the coil carriage's damage.
    static constexpr double LightningDamageIncreasePercent = 1.5;

    ElectricCoilRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
};
