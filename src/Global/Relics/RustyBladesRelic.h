// The sharpened-blades relic ("sharpened_blades", held up to 5 times): saw blades bleed the
// creatures they cut, and every few seconds the objective throws saw blades of its own at the
// strongest creatures, for the strongest saw carriage. Values by stack count.
#pragma once

#include <algorithm>
#include <cstdint>

#include "Global/Relics/Relic.h"

class RustyBladesRelic : public Relic {
public:
    static constexpr const char* Key = "sharpened_blades";
    static constexpr std::int64_t MaxStacks = 5;

    RustyBladesRelic();

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
    // Copies held, 0 without the relic.
    static std::int64_t HeldCount();

    // Bleed stacks a cut applies: 3 + 3 x (count - 1).
    static std::int64_t NumberOfBleedsApplied(std::int64_t count) { return 3 + 3 * (EffectiveCount(count) - 1); }
    // Seconds between throws: max(2.0 - 1.0 x (count - 1), 0.5).
    static double ThrowIntervalSeconds(std::int64_t count) {
        return std::max(2.0 - 1.0 * static_cast<double>(EffectiveCount(count) - 1), 0.5);
    }
    // Blades per throw: 1 + (count - 1).
    static std::int64_t BladesPerThrow(std::int64_t count) { return EffectiveCount(count); }

    std::int64_t NumberOfBleedsApplied() const { return NumberOfBleedsApplied(Count); }
    double ThrowIntervalSeconds() const { return ThrowIntervalSeconds(Count); }
    std::int64_t BladesPerThrow() const { return BladesPerThrow(Count); }
};
