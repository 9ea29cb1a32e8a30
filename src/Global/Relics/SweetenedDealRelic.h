// The sweetened-deal relic ("sweetened_deal"): a carriage taken from a chest that completes no
// merge joins the train one star level higher with this chance. The chest dialogs and the
// all-in simulation (on worker tasks, while the run is paused) read GetChanceToUpgrade.
#pragma once

#include <cstdint>
#include <string>

#include "Engine/Files/BinaryReader.h"
#include "Global/Relics/Relic.h"

class SweetenedDealRelic : public Relic {
public:
    static constexpr const char* Key = "sweetened_deal";
    static constexpr double BaseChance = 0.15;

    SweetenedDealRelic();

    // Cached: BaseChance times the count.
    double Chance = BaseChance;

    // Chance of the held relic, else 0.
    static double GetChanceToUpgrade();

    void OnAcquired() override { _Recompute(); }
    void OnCountIncreased() override { _Recompute(); }
    void OnCountDecreased() override { _Recompute(); }
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;

private:
    void _Recompute() { Chance = BaseChance * static_cast<double>(EffectiveCount(Count)); }
};
