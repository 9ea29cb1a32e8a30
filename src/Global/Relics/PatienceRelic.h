// The patience relic ("patience"): an interest bank. After 30 s of game time without spending,
// it starts banking interest on the chest price of that moment, 1 % of it per second growing
// 1 % per second (0.6 % after ten minutes), and pays the bank out the next time the player
// spends gold: a chest bought with gold, a basic upgrade bought, an all-in. The free upgrades
// of contract_work close the bank around themselves (AllowCashOut), so they pay nothing out.
//
// Own save fields, after the base record of Relic (little-endian):
//   IsBanking                 uint8 (any byte but 0 reads as true)
//   AllowCashOut              uint8
//   TimeWithoutSpendingTimer  float32 seconds (finite, at least 0)
//   BankingTimer              float32 seconds (finite, at least 0)
//   CurrentInterestRate       float32 (finite; clamped to 0.006 .. 0.01)
//   AmountBanked              uint32 byte length + base-10 digits
//   LastCashout               uint32 byte length + base-10 digits
//   StartChestPrice           uint32 byte length + base-10 digits
// A real that is not finite or a digit string that does not parse makes the record invalid.
#pragma once

#include <map>
#include <string>

#include "Global/Relics/Relic.h"
#include "Util/LargeNumber.h"

class PatienceRelic : public Relic {
public:
    static constexpr const char* Key = "patience";
    static constexpr double InterestRateBefore10Min = 0.01;
    static constexpr double InterestRateAfter10Min = 0.006;
    static constexpr double TenMinutesInSeconds = 600.0;
    static constexpr double ExponentialFactor = 1.01;
    static constexpr double TimerStartsAfterInactionSeconds = 30.0;

    PatienceRelic();

    LargeNumber AmountBanked;
    LargeNumber LastCashout;
    LargeNumber StartChestPrice;
    double TimeWithoutSpendingTimer = 0.0;
    double BankingTimer = 0.0;
    bool IsBanking = false;
    double CurrentInterestRate = InterestRateBefore10Min;
    // Cleared by contract_work around its free upgrades: a cash-out then does nothing at all.
    bool AllowCashOut = true;
    // Projected bank after 15 and 30 minutes of banking, by whole minutes.
    std::map<int, LargeNumber> ProjectedEarnings;

    // ---- statics for the rest of the game ----
    static PatienceRelic* GetOwned();
    static bool IsOwned() { return GetOwned() != nullptr; }
    // The owned relic's cash-out (the all-in dialog calls it when an all-in goes ahead);
    // nothing while the run does not hold the relic.
    static void CashOut();

    // Pays out what is banked (when allowed) and restarts the wait; see the .cpp.
    void CashOutBank();
    // Chest prices banked per second after `seconds` of banking: rate x 1.01^seconds, held at
    // the largest real once the power overflows.
    double InterestRatePerSecond() const;
    // S(t): the chest prices banked over t whole seconds of banking, the sum of the two
    // geometric series before and after the ten-minute mark.
    static double ProjectedChestPrices(double seconds);
    // StartChestPrice x S(t), truncated.
    LargeNumber ProjectEarningsForTime(double seconds) const;
    const std::map<int, LargeNumber>& GetProjectedEarnings() const { return ProjectedEarnings; }

    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GetTooltipText() const override;
    Engine::ErrorCode SaveState(Engine::BinaryWriter& file) const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

protected:
    void Process(double delta) override;

private:
    void _Connect();
    void _WorkOutProjections();
    void _OnChestPurchased(const LargeNumber& cost);
    void _OnUpgraded();
};
