// The moonlighting relic ("moonlighting"): interest on the gold in hand, 0.025 % of it per
// stack (at most 10) every 10 s of game time, at least 1 gold, paid through the match with a
// pop-up above the objective.
//
// Own save field, after the base record of Relic (little-endian):
//   IncomeTimer  float32 seconds (finite; clamped to 0 .. 10)
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"
#include "Util/GoldTracker.h"
#include "Util/LargeNumber.h"

class MoonlightingRelic : public Relic {
public:
    static constexpr const char* Key = "moonlighting";
    static constexpr double BasePercentIncome = 0.00025;
    static constexpr double PercentIncomePerLevel = 0.00025;
    static constexpr double IncomeEverySeconds = 10.0;
    static constexpr std::int64_t MaxStacks = 10;
    // The pop-up stands this far above the objective's centre.
    static constexpr float PopupHeightAboveObjective = 45.0f;

    MoonlightingRelic();

    GoldTracker GPM;
    double IncomeTimer = 0.0;

    // The share of the gold in hand paid at a stack count.
    static double IncomeShare(std::int64_t count) { return ScaledValue(BasePercentIncome, PercentIncomePerLevel, count); }
    // GoldCount x the share at the relic's count, truncated, at least 1.
    LargeNumber CalculatePayout() const;

    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GetTooltipText() const override;
    Engine::ErrorCode SaveState(Engine::BinaryWriter& file) const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

protected:
    void Process(double delta) override;
};
