// The overkiller relic ("overkiller"): gold from overkill. Every kill by a weapon carriage pays
// the damage beyond the creature's remaining health times 2 per stack, rounded up; the kills of
// one frame are paid together, once, through the match.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"
#include "Util/GoldTracker.h"
#include "Util/LargeNumber.h"

class Creature;

class OverkillerRelic : public Relic {
public:
    static constexpr const char* Key = "overkiller";
    static constexpr double BaseGoldFactor = 2.0;
    static constexpr double AdditionalGoldFactorPerLevel = 2.0;

    OverkillerRelic();

    // Cached: 2 + 2 x (n - 1).
    double GoldFactor = BaseGoldFactor;
    GoldTracker GPM;
    // The frame's payout so far.
    LargeNumber GPMBuffer;

    // The gold of one kill's overkill: overkill x factor rounded up; 0 for no overkill or one
    // that is not a finite number. A payout beyond the 64-bit range is still paid in full.
    static LargeNumber GoldForOverkill(double overkill, double factor);

    void OnAcquired() override;
    void OnCountIncreased() override { _Recompute(); }
    void OnCountDecreased() override { _Recompute(); }
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GetTooltipText() const override;

protected:
    void Process(double delta) override;

private:
    void _Recompute() { GoldFactor = ScaledValue(BaseGoldFactor, AdditionalGoldFactorPerLevel); }
    void _Connect();
    void _OnCarriageAdded(TrainCarriage* carriage);
    void _OnCreatureKilled(Creature* creature);
};
