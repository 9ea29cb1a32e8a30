// The assassin relic ("assassin"): every gem-dropping boss a weapon carriage kills raises that
// carriage's damage by 5 % plus 5 % per stack. The carriages count their own boss kills and ask
// the held relic for the percentage; the relic remembers the last killer for its tooltip.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class AssassinRelic : public Relic {
public:
    static constexpr const char* Key = "assassin";
    static constexpr double BasePercent = 0.05;
    static constexpr double PercentPerStack = 0.05;

    AssassinRelic();

    // The carriage key of the last boss kill counted for the relic ("" before the first).
    std::string LastKill;

    // (0.05 + 0.05 x max(stacks, 1)) x boss kills.
    double GetDamagePercentIncrease(std::int64_t boss_kills) const;
    // The held relic, or none.
    static AssassinRelic* Held();
    // Remembers the carriage on the held relic; nothing without it.
    static void SetLastKill(const std::string& carriage_key);
    // 0.05 + 0.05 x max(count, 1): the bonus of one boss kill.
    static double BonusPerBossKill(std::int64_t count) { return BasePercent + PercentPerStack * static_cast<double>(EffectiveCount(count)); }

    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GetTooltipText() const override;
};
