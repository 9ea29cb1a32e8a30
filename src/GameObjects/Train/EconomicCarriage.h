// The unit of a money-making carriage (income, investment): the gold it produced, a
// gold-per-minute meter and the piggy bank's bonus when the player chose this kind for it. It
// has no attack values, targeting or cooldown.
//
// Unit block of the run save (inside the carriage's entry of the train block):
//   string  MoneyGenerated, base-10 digits (u32 byte length, then the UTF-8 bytes)
// The kinds' own timers are not saved: they start from zero after a load.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Signal.h"
#include "GameObjects/Train/CarriageUnit.h"
#include "Util/GoldTracker.h"
#include "Util/LargeNumber.h"

class EconomicCarriage : public CarriageUnit {
public:
    static constexpr double c_StarLevelBaseMultiplier = 1.0;
    static constexpr double c_StarLevelGrowthFactor = 1.5;

    explicit EconomicCarriage(std::string name = "EconomicCarriage");
    ~EconomicCarriage() override;

    // The kind's key ("income", "investment"); the piggy bank is chosen by it.
    std::string Key;
    bool _GeneratesMoney = false;
    LargeNumber _MoneyGenerated;
    GoldTracker MoneyTracker;
    // The piggy bank's factor when it was chosen for this kind, else 0.
    double MoneyBonusFactor = 0.0;

    // The amount times a real factor, truncated toward zero, with the factor taken to nine
    // decimals: 10000 x 1.075 pays 10750 (the real 1.075 lies a hair below, and its exact
    // product would truncate to 10749).
    static LargeNumber ApplyFactor(const LargeNumber& amount, double factor);
    // 0 at star 1 or below, else 1.5^(star - 2).
    static double GetDefaultMultiplier(std::int64_t star_level);
    // The carriage's star level; 1 when the unit is not under a carriage.
    std::int64_t StarLevel() const;
    LargeNumber MoneyGeneratedPerMinute() const { return MoneyTracker.GetGoldPerMinute(); }
    // Adds to MoneyGenerated and to the meter.
    void GenerateMoneyLargeNumber(const LargeNumber& amount);
    // Re-reads the piggy bank's factor.
    void UpdateMoneyBonus();

    // ---- the unit contract ----
    void SetAttackStats(const std::string& key, const AttackRecord& stats) override;
    bool GeneratesMoney() const override { return _GeneratesMoney; }
    LargeNumber MoneyGenerated() const override { return _MoneyGenerated; }
    void SetMoneyGenerated(const LargeNumber& money) override { _MoneyGenerated = money; }
    Engine::ErrorCode SaveState(Engine::BinaryWriter& file) const override;
    // A text that is not a base-10 integer (or a short block) is InvalidData; the amount stays.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version) override;
    void FillDetails(CarriageDetails& details) const override;
    EconomicCarriage* AsEconomic() override { return this; }

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

private:
    std::vector<Engine::Connection> _EconomicConnections;
};
