// The static-discharge relic ("static_discharge"): the chain carriage stops bouncing and strikes
// every creature in its range several times a second instead, harder. Taking it raises the
// strongest chain carriage or hands out one; with charged discs it merges into the electric
// coil, which is the only way it is lost.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class StaticDischargeRelic : public Relic {
public:
    static constexpr const char* Key = "static_discharge";
    static constexpr const char* ChainlitKey = "chainlit";
    // Extra share of damage of a strike in static mode.
    static constexpr double DamageIncrease = 0.5;

    StaticDischargeRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }

    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GainTextAt(std::int64_t count) const override;
};
