// The investment carriage ("investment"): every 10 s pays a share of the gold the player holds
// (0.5 % at star 1, growing with the star level), at least 1 and at most a cap that rises with
// the star level and with the gem-value upgrade; the piggy bank raises the payout past the cap.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Engine/Core/Signal.h"
#include "GameObjects/Train/EconomicCarriage.h"
#include "Util/LargeNumber.h"

class Investment : public EconomicCarriage {
public:
    static constexpr double BaseMoneyGeneratedTimeSeconds = 10.0;
    static constexpr double BasePercentageAtLevel1 = 0.005;
    static constexpr double ScalingFactor = 0.0125;
    static constexpr double BonusPerLevel = 0.0033;
    static constexpr std::int64_t TableLevels = 14;
    // The lowest and highest cap by star level 0..13.
    static const std::array<std::uint64_t, TableLevels> MinCapTable;
    static const std::array<std::uint64_t, TableLevels> MaxCapTable;

    Investment();

    double _NextMoneyGenerated = 0.0;
    // Refreshed whenever the caps are read for the panel, so mutable.
    mutable std::int64_t _GemValueLevel = 0;
    mutable LargeNumber _MinInterest;
    mutable LargeNumber _MaxInterest;

    // The caps for the star level (tables to 13, then the extension).
    static void InterestCaps(std::int64_t star_level, LargeNumber& lowest, LargeNumber& highest);

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    CustomDataFields GetCustomDataFields() const override;
    void FillDetails(CarriageDetails& details) const override;
    // One payout straight into the player's gold; the amount paid.
    LargeNumber SpawnGem();
    LargeNumber CalculateGemValue() const;
    LargeNumber ClampInterest(const LargeNumber& interest) const;
    LargeNumber GetCurrentInvestmentCap() const;
    // Re-reads the gem-value level and takes the caps of the star level.
    void UpdateInterestCap() const;
    double GetPercentGoldGenerated() const;
    // The cap x 6 (six payouts a minute).
    LargeNumber MaxGoldGeneratedPerMinute() const { return GetCurrentInvestmentCap().multiply_int(6); }

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

private:
    void _OnGemValueUpgraded() { UpdateInterestCap(); }
    void _TakeCaps(std::int64_t star_level) const;

    // The star level the caps were last taken for (the shell scales before the unit is placed).
    mutable std::int64_t _CapsStarLevel = 1;
    std::vector<Engine::Connection> _InvestmentConnections;
};
