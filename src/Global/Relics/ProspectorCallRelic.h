// The prospector's-call relic ("prospector_call"): after every boss the miners grow by 7 %
// (5 % more per further stack), at least one, as other miners; nothing while there are none.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class Creature;

class ProspectorCallRelic : public Relic {
public:
    static constexpr const char* Key = "prospector_call";
    static constexpr double BasePercentIncrease = 0.07;
    static constexpr double AdditionalPercentIncreasePerLevel = 0.05;

    ProspectorCallRelic();

    // Cached: 0.07 + 0.05 x (n - 1).
    double PercentIncrease = BasePercentIncrease;

    // The boss step: TotalMiners x PercentIncrease (at least 1) more other miners.
    void OnBossKilled(Creature* boss);

    void OnAcquired() override;
    void OnCountIncreased() override { _Recompute(); }
    void OnCountDecreased() override { _Recompute(); }
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;

private:
    void _Recompute() { PercentIncrease = ScaledValue(BasePercentIncrease, AdditionalPercentIncreasePerLevel); }
    void _Connect();
};
