// The broken-signal relic ("broken_signal"): two more banishes for the chest dialogs, once, when
// it is taken.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class BrokenSignalRelic : public Relic {
public:
    static constexpr const char* Key = "broken_signal";
    static constexpr std::int64_t BaseNumberOfBanishes = 1;
    static constexpr std::int64_t NumberOfBanishesPerCount = 1;

    BrokenSignalRelic();

    // Base + per count x n.
    static std::int64_t NumberOfBanishes(std::int64_t count) { return BaseNumberOfBanishes + NumberOfBanishesPerCount * EffectiveCount(count); }

    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
