/*
 * Turns the level into a drain total by summing table steps, then moves that total from the Common
 * odds to the four rarer qualities. Nothing is pushed to GameVars: the odds are computed on
 * request from the level. The description runs the same two steps, so its text follows the same
 * calculation.
 */
#include "Global/Upgrades/Custom/ProbabilityUpgrade.h"

#include <algorithm>
#include <fmt/format.h>

#include "Global/GameVars.h"
#include "Util/NumberFormat.h"

ProbabilityUpgrade::ProbabilityUpgrade() : Upgrade("Probability", c_MaxLevel, UpgradeValueType::Int, false, 1.0) {}

void ProbabilityUpgrade::ApplyUpgrade() {
    // The chest odds ask for the drain total when they are worked out.
}

// This is the single step of the level, not the running total; CalculateAmountDrained gives the
// sum.
double ProbabilityUpgrade::CalculateLevelValue(int level) const { return Row(std::span<const double>(DrainSteps), level); }

std::int64_t ProbabilityUpgrade::PriceOfLevel(int level) const { return Row(std::span<const std::int64_t>(Prices), level); }

double ProbabilityUpgrade::CalculateAmountDrained(int level) const {
    if (level < 0) level = _Level;
    if (level == 0) return 0.0;
    const int last = std::min<int>(level, static_cast<int>(DrainSteps.size()) - 1);
    double total = 0.0;
    // Level 3 sums 0 + 0.01 + 0.0175 + 0.0175 = 0.045; level 20 reaches 0.6175, still below the
    // Common base of 0.75.
    for (int i = 0; i <= last; ++i) total += DrainSteps[static_cast<std::size_t>(i)];
    return total;
}

std::array<double, 5> ProbabilityUpgrade::OddsForDrain(double drained) {
    std::array<double, 5> odds = BaseOdds;
    if (drained <= 0.0 || drained >= BaseOdds[0]) return odds;
    odds[0] -= drained;
    // The shares add up to 1, so the odds keep their sum. A drain of 0.01 gives 0.74, 0.154,
    // 0.063, 0.037 and 0.006.
    for (std::size_t i = 0; i < DrainShares.size(); ++i) odds[i + 1] += drained * DrainShares[i];
    return odds;
}

namespace {
// Common/Uncommon/Rare/VeryRare as numbers, SuperRare with the percent sign, each in its
// quality's colour.
std::string OddsText(double drained) {
    const auto odds = ProbabilityUpgrade::OddsForDrain(drained);
    std::string text;
    for (std::size_t i = 0; i < odds.size(); ++i) {
        const std::string shown =
            i + 1 < odds.size() ? NumberFormat::FormatFloat(odds[i] * 100.0, 1) : NumberFormat::FormatPercent(odds[i], 1);
        if (i > 0) text += "/";
        text += fmt::format("[color={}]{}[/color]", ProbabilityUpgrade::QualityColors[i], shown);
    }
    return text;
}
} // namespace

std::string ProbabilityUpgrade::GetFormattedDescription(bool preview_next_level) const {
    const std::string current = OddsText(CalculateAmountDrained());
    // At the last level there is no further step to preview, so only the current odds are shown.
    if (!preview_next_level || IsMaxLevel()) return FillOwnDescription(_WrapColor(current));
    return FillOwnDescription(_WrapColor(current + " >> " + OddsText(CalculateAmountDrained(_Level + 1)), true));
}
