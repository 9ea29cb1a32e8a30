// The relic-stacking relic ("relic_stacking", stacks): every owned relic kind gives every weapon
// carriage 1.5 % damage and 1.5 % attack speed (1 point more each per further stack). It adds
// into the weapons' shared relic slots and takes off exactly what it added before each change.
#pragma once

#include <cstdint>

#include "Global/Relics/Relic.h"

class RelicStackingRelic : public Relic {
public:
    static constexpr const char* Key = "relic_stacking";
    static constexpr double BonusDamagePerRelic = 0.015;
    static constexpr double BonusDamagePerRelicPerCount = 0.01;
    static constexpr double BonusAttackSpeedPerRelic = 0.015;
    static constexpr double BonusAttackSpeedPerRelicPerCount = 0.01;

    RelicStackingRelic();

    std::int64_t RelicCount = 0;
    double BonusDamage = 0.0;
    double BonusAttackSpeed = 0.0;
    bool BonusesApplied = false;

    static double GetBonusDamagePerRelic(std::int64_t count) { return ScaledValue(BonusDamagePerRelic, BonusDamagePerRelicPerCount, count); }
    static double GetBonusAttackSpeedPerRelic(std::int64_t count) {
        return ScaledValue(BonusAttackSpeedPerRelic, BonusAttackSpeedPerRelicPerCount, count);
    }

    // Takes the bonuses off (skipping that carriage) and adds them again for the relics owned now.
    void Apply(const TrainCarriage* skip = nullptr);
    void TakeOff(const TrainCarriage* skip = nullptr);

    void OnAcquired() override;
    void OnLost() override { TakeOff(); }
    void OnCountIncreased() override { Apply(); }
    void OnCountDecreased() override { Apply(); }
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GetTooltipText() const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

private:
    void _Listen();
    bool _Listening = false;
};
