// The pillage relic ("pillage"): gold from critical hits. Each stack adds 15 % critical chance
// for relics; every critical hit of a weapon carriage pays the gem value times a multiplier
// that grows with the stacks and with every super boss killed. The critical hits of one frame
// are paid together, once, through the side bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Global/Relics/Relic.h"
#include "Util/GoldTracker.h"
#include "Util/LargeNumber.h"

class Creature;
class DefensiveCarriage;

class PillageRelic : public Relic {
public:
    static constexpr const char* Key = "pillage";
    static constexpr double ChanceToGenerateGem = 1.0;
    static constexpr double BonusCritChance = 0.15;
    static constexpr double GemValueFactor = 2.0;
    static constexpr double SuperBossKillFactor = 2.0;
    static constexpr double SuperBossKillFactorIncreasePerCount = 1.0;

    PillageRelic();

    // Cached values at the relic's count.
    double Chance = ChanceToGenerateGem;
    double CritChance = BonusCritChance;
    // The payout multiplier.
    std::int64_t GemValue = 2;
    std::int64_t SuperBossesKilled = 0;
    GoldTracker GPM;
    LargeNumber GPMBuffer;

    // The count-scaled values at count n (at least 1).
    static double ChanceAt(std::int64_t count);
    static double CritChanceAt(std::int64_t count);
    // f = 2 n^2.
    static double GemValueFactorAt(std::int64_t count);
    // s = 2 + (n - 1).
    static double SuperBossFactorAt(std::int64_t count);
    // f x (1 + (s - 1) x super bosses), rounded to the nearest whole number.
    static std::int64_t PayoutMultiplier(std::int64_t count, std::int64_t super_bosses);

    void OnAcquired() override;
    void OnLost() override;
    void OnCountIncreased() override { _OnStacksChanged(); }
    void OnCountDecreased() override { _OnStacksChanged(); }
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GetTooltipText() const override;

protected:
    void Process(double delta) override;

private:
    void _Connect();
    void _OnStacksChanged();
    void _WorkOutGemValue();
    void _ApplyCritChance();
    void _OnCarriageAdded(TrainCarriage* carriage);
    void _OnBossKilled(Creature* boss);
    void _OnCriticalStrike(const DefensiveCarriage& weapon);

    // What this relic has added to RelicCritChance of the run variables.
    double _AppliedCritChance = 0.0;
    std::vector<Engine::WeakRef<DefensiveCarriage>> _Weapons;
};
