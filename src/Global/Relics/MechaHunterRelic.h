// The mecha-hunter relic ("mecha_hunter"), made by merging serrated rounds with penetrating
// bullets: shotgun pellets pass through three creatures and the mecha hunter bleeds twice a hit.
#pragma once

#include <cstdint>

#include "Global/Relics/Relic.h"

class MechaHunterRelic : public Relic {
public:
    static constexpr const char* Key = "mecha_hunter";
    static constexpr std::int64_t PenetrateNumber = 3;
    static constexpr std::int64_t NumberOfBleeds = 2;

    MechaHunterRelic();
};
