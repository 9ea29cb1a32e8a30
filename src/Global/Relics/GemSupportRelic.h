// The gem-support relic ("gem_support"): a weapon carriage right behind an income carriage deals
// more damage, 5 % plus 5 % for each star level of that income carriage above the first. Taking
// it raises the strongest income carriage or hands out one. The bonus is spread again on every
// addition, removal and swap, replacing each weapon's gem-support slot.
#pragma once

#include <cstdint>

#include "Global/Relics/Relic.h"

class GemSupportRelic : public Relic {
public:
    static constexpr const char* Key = "gem_support";
    static constexpr const char* IncomeKey = "income";
    static constexpr double BasePercent = 0.05;
    static constexpr double PercentPerStarLevel = 0.05;

    GemSupportRelic();

    // 0.05 + 0.05 x (star level - 1).
    static double CalculateBonusDamageFromIncomeCarriage(std::int64_t star_level);
    static GemSupportRelic* Held();

    // Each weapon from the back to position 1 takes the bonus of the carriage right behind it.
    void Spread();

    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GainTextAt(std::int64_t count) const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

private:
    void _Listen();
    bool _Listening = false;
};
