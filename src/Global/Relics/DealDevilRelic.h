// The deal-with-the-devil relic ("deal_devil"): triple gem-value rises after bosses and triple
// ticket chances, for creatures with a quarter more health. The game scene, the ticket
// generator and the endless-mode director read its statics.
#pragma once

#include <cstdint>
#include <string>

#include "Engine/Files/BinaryReader.h"
#include "Global/Relics/Relic.h"
#include "Util/LargeNumber.h"

class DealDevilRelic : public Relic {
public:
    static constexpr const char* Key = "deal_devil";
    static constexpr double BonusGemValue = 2.0;
    static constexpr double BonusTicketDropRate = 2.0;
    // Added to the creatures' health factor from relics while held.
    static constexpr double BonusEnemyHealth = 0.25;
    // The older name of BonusGemValue.
    static constexpr double BonusGemValuePerStack = BonusGemValue;

    DealDevilRelic();

    // Cached: the three bonuses times the count (0 until acquired).
    double GemValue = 0.0;
    double TicketRate = 0.0;
    double EnemyHealth = 0.0;

    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
    // BonusGemValue while held, else 0.
    static double BonusGemValueFactor();
    // The rate times 1 plus the held relic's TicketRate, else the rate.
    static double ApplyIncreasedTicketRate(double rate);
    // The amount times 1 + BonusGemValue while held, truncating; else a copy of it.
    static LargeNumber ModifyGemValue(const LargeNumber& amount);
    // EnemyHealth of the held relic, else 0.
    static double GetEnemyHealth();

    void OnAcquired() override { _Recompute(); }
    void OnCountIncreased() override { _Recompute(); }
    void OnCountDecreased() override { _Recompute(); }
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;

private:
    void _Recompute();
};
