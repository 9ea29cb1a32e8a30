/*
 * Pays the player a share of the gold currently held on a fixed timer, within a cap. Process
 * counts the time and calls SpawnGem, whose amount comes from CalculateGemValue: share first, then
 * the clamp, then the money bonus. The cap lies between _MinInterest and _MaxInterest, which
 * _TakeCaps caches for one star level along with the gem-value level. The payout path reads these
 * cached values without refreshing them, so _TakeCaps has to run again whenever either level
 * changes.
 */
#include "GameObjects/Train/Carriages/Investment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "GameObjects/Train/CarriageDetails.h"
#include "Global/GameVars.h"
#include "Global/Upgrades/Custom/GemValueUpgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/NumberFormat.h"

const std::array<std::uint64_t, Investment::TableLevels> Investment::MinCapTable = {
    0ull,           10000ull,          250000ull,          1000000ull,          50000000ull,
    250000000ull,   500000000ull,      1000000000ull,      15000000000ull,      50000000000ull,
    100000000000ull, 500000000000ull,  5000000000000ull,   15000000000000000ull,
};
const std::array<std::uint64_t, Investment::TableLevels> Investment::MaxCapTable = {
    0ull,
    2500000ull,
    10000000ull,
    250000000ull,
    100000000000ull,
    750000000000ull,
    5000000000000ull,
    50000000000000ull,
    250000000000000ull,
    1000000000000000ull,
    15666666666666667ull,
    250333333333333333ull,
    1000000000000000000ull,
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()),
};

Investment::Investment() : EconomicCarriage("Investment") {
    Key = "investment";
    _GeneratesMoney = true;
    // Fills the caps at once, so a carriage that was never scaled or placed already has the star 1
    // range, 10000 to 2500000.
    _TakeCaps(1);
}

void Investment::InterestCaps(std::int64_t star_level, LargeNumber& lowest, LargeNumber& highest) {
    if (star_level < TableLevels) {
        // A negative level uses entry 0, where both caps are 0.
        const std::size_t i = static_cast<std::size_t>(std::clamp<std::int64_t>(star_level, 0, TableLevels - 1));
        lowest = LargeNumber::from_uint(MinCapTable[i]);
        highest = LargeNumber::from_uint(MaxCapTable[i]);
        return;
    }
    const double m = GetDefaultMultiplier(star_level);
    const std::int64_t level = star_level - 13;
    // Integer division keeps the base at 2 for stars 14 to 29; star 30 is the first to give 3,
    // from 15 / 5.
    const std::int64_t b = std::max<std::int64_t>((star_level - 15) / 5, 2); // star >= 14: never negative below 2
    // The exponent grows with each star as well: star 14 gives 2^12 = 4096.
    const LargeNumber p = LargeNumber::from_int(b).power_uint(static_cast<std::uint64_t>(star_level - 2));
    // Runs from 50 at star 14 upwards by 99.5 a star, floored: star 15 gives 149, star 16 gives
    // 249.
    const double q = std::floor(50.0 + (10000.0 - 50.0) * static_cast<double>(std::max<std::int64_t>(star_level - 14, 0)) / 100.0);
    // std::round takes halves away from zero.
    const LargeNumber k = p.multiply(LargeNumber::from_double(std::round(q * static_cast<double>(level) * m)).abs());
    lowest = LargeNumber::from_uint(MinCapTable[TableLevels - 1]).multiply(k).abs();
    // Only the upper cap gets the extra factor, x10 at star 14 and x20 at star 15, so the
    // gem-value upgrade spans a wider range with each star.
    highest = LargeNumber::from_uint(MaxCapTable[TableLevels - 1]).multiply_int(level * 10).multiply(k).abs();
}

void Investment::_TakeCaps(std::int64_t star_level) const {
    // Read here as well as on entering: records and chest cards show the cap the player bought.
    _GemValueLevel = Upgrades::GemValue().Level();
    // Kept so that UpdateInterestCap and GetPercentGoldGenerated have a star level to work with
    // while the carriage has no parent.
    _CapsStarLevel = star_level;
    InterestCaps(star_level, _MinInterest, _MaxInterest);
}

void Investment::UpdateInterestCap() const { _TakeCaps(GetParent() ? StarLevel() : _CapsStarLevel); }

void Investment::ApplyStarLevelScaling(std::int64_t star_level) { _TakeCaps(star_level); }

void Investment::EnterTree() {
    EconomicCarriage::EnterTree();
    // Dropping old connections first keeps a second entry from leaving two handlers on the upgrade
    // signal.
    for (Engine::Connection& connection : _InvestmentConnections) connection.Disconnect();
    _InvestmentConnections.clear();
    _InvestmentConnections.push_back(Upgrades::GemValue().Upgraded.Connect(this, &Investment::_OnGemValueUpgraded));
    UpdateInterestCap();
}

void Investment::ExitTree() {
    for (Engine::Connection& connection : _InvestmentConnections) connection.Disconnect();
    _InvestmentConnections.clear();
    EconomicCarriage::ExitTree();
}

void Investment::Process(double delta) {
    EconomicCarriage::Process(delta);
    // At most one payout comes from a call, however long the frame: a delta of 25 s pays once, not
    // twice.
    _NextMoneyGenerated += delta;
    if (_NextMoneyGenerated < BaseMoneyGeneratedTimeSeconds) return;
    _NextMoneyGenerated = 0.0; // time beyond the interval is dropped
    SpawnGem();
}

LargeNumber Investment::SpawnGem() {
    const LargeNumber amount = CalculateGemValue();
    GameScene::AddGoldLargeNumber(amount, true, GetGlobalPosition());
    GenerateMoneyLargeNumber(amount);
    return amount;
}

LargeNumber Investment::CalculateGemValue() const {
    // At star 1 with 1000 gold the share is 5. With 4000000 gold it is 20000, which the cap of
    // 10000 at gem-value level 0 cuts in half.
    LargeNumber interest = ClampInterest(GameVars::GoldCount.multiply_percent(GetPercentGoldGenerated()));
    // Applied after the clamp, so a bonus factor of 0.5 lifts a capped 10000 to 15000.
    if (std::abs(MoneyBonusFactor) > 1e-9) interest = ApplyFactor(interest, 1.0 + MoneyBonusFactor);
    return interest;
}

LargeNumber Investment::ClampInterest(const LargeNumber& interest) const {
    // The floor of 1 is the outer bound, so it wins even over a cap of 0 and a player without gold
    // still gets 1.
    return LargeNumber::max(LargeNumber::from_int(1), LargeNumber::min(interest, GetCurrentInvestmentCap()));
}

LargeNumber Investment::GetCurrentInvestmentCap() const {
    if (_GemValueLevel == GemValueUpgrade::c_MaxLevel) return _MaxInterest;
    // The weight is the level in hundredths: level 25 lies a quarter of the way up, at star 1
    // 10000 + 0.25 x 2490000 = 632500.
    return LargeNumber::lerp(_MinInterest, _MaxInterest, LargeNumber::from_int(_GemValueLevel * 10000), LargeNumber::from_int(1000000));
}

double Investment::GetPercentGoldGenerated() const {
    const double s = static_cast<double>((GetParent() ? StarLevel() : _CapsStarLevel) - 1);
    // A fraction, not a percentage: star 3 gives 0.005 + 2 x 0.0125 + 2 x 0.0033 = 0.0366.
    return BasePercentageAtLevel1 + s * ScalingFactor + s * BonusPerLevel;
}

namespace {
// The share with up to 2 decimals, trailing zero decimals left out: "0.5%", "2.08%", "3%".
std::string _ShareText(double share) {
    std::string text = NumberFormat::FormatPercent(share, 2, true);
    const std::size_t percent = text.find('%');
    const std::size_t point = text.find('.');
    // Without a decimal point ahead of the percent sign there are no decimals to trim, and cutting
    // zeros would turn 10% into 1%.
    if (point == std::string::npos || percent == std::string::npos || percent < point) return text;
    std::size_t end = percent;
    while (end > point + 1 && text[end - 1] == '0') --end;
    // When every decimal was a zero the point goes too: "3.00%" is cut to "3" before the sign is
    // put back.
    if (end == point + 1) end = point;
    return text.substr(0, end) + text.substr(percent);
}
} // namespace

CustomDataFields Investment::GetCustomDataFields() const {
    // The caps are refreshed before _MaxInterest is read below; the field shows the upper end of
    // the range, not the cap reached so far.
    UpdateInterestCap();
    return {
        {"CAP", NumberFormat::FormatLargeNumber(_MaxInterest)},
        {"GOLD_PERCENT", _ShareText(GetPercentGoldGenerated())},
    };
}

void Investment::FillDetails(CarriageDetails& details) const {
    EconomicCarriage::FillDetails(details);
    details.MoneyGenerationCap = MaxGoldGeneratedPerMinute();
    details.GoldPercentGenerated = GetPercentGoldGenerated();
}
