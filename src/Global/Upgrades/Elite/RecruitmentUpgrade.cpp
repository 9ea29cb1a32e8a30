/*
 * Prices 200 recruitment levels and turns the current level into the figures a run uses and the
 * description shows. The constructor fills the inherited cost table once, and the methods then
 * derive their results from the inherited _Level. The static readers go through the EliteUpgrades
 * registry, so they report its instance and not an object built elsewhere.
 */
#include "Global/Upgrades/Elite/RecruitmentUpgrade.h"

#include "Engine/Translation/TranslationServer.h"
#include "Global/Upgrades/EliteUpgrades.h"
#include "Util/NumberFormat.h"

RecruitmentUpgrade::RecruitmentUpgrade() : EliteUpgrade("recruitment", c_MaxLevel) {
    using B = Band;
    // The bands must add up to c_MaxLevel entries, because a shorter table would charge its last
    // price for every level beyond it. The first band prices levels 1 to 3 at 1, 5 and 9 x 10^19.
    _CostTable = BuildCostTable({
        B{19, {100, 500, 900}},
        B{21, {100, 500, 900}},
        B{23, {100, 500, 900}},
        B{31, Steps(100, 900)},
        B{35, Steps(100, 900, 50)},
        B{39, Steps(100, 900)},
        B{44, Steps(100, 900)},
        B{51, Steps(100, 900)},
        B{55, Steps(100, 900, 50)},
        B{59, Join({Steps(100, 500), Steps(525, 975, 25)})},
        B{63, Steps(100, 900, 50)},
        B{65, Join({{100, 120}, Steps(150, 900, 30)})},
        B{67, Steps(100, 900, 50)},
        B{70, Steps(100, 900, 50)},
        B{71, Steps(100, 900)},
        B{72, Steps(100, 900)},
    });
}

double RecruitmentUpgrade::GetValue() const { return static_cast<double>(_Level); }
double RecruitmentUpgrade::GetNextLevelValue() const { return static_cast<double>(_Level + 1); }

std::string RecruitmentUpgrade::GetFormattedDescription(bool preview) const {
    // At the maximum there is no next level to show, so the plain text is used even when a preview
    // is asked for.
    if (IsMaxLevel()) preview = false;
    auto miners = [](int level) { return NumberFormat::FormatNumberWithSeparators(level, false); };
    auto share = [](int level) { return NumberFormat::FormatPercent(level / 100.0); };
    const std::string minersText = preview ? WrapValueColorPreview(miners(_Level) + " >> " + miners(_Level + 1))
                                           : WrapValueColor(miners(_Level));
    const std::string valueText = preview ? WrapValueColorPreview(share(_Level) + " >> " + share(_Level + 1))
                                          : WrapValueColor(share(_Level));
    const std::string seconds = WrapValueColor(NumberFormat::FormatFloat(RecruitmentIntervalSeconds, 1));
    return Engine::TranslationServer::Format(Description(),
                                             {{"miners", minersText}, {"value", valueText}, {"seconds", seconds}});
}

int RecruitmentUpgrade::GetLevel() { return EliteUpgrades::Recruitment().Level(); }
int RecruitmentUpgrade::GetMinersToRecruit() { return GetLevel(); }
// A fraction, not a whole percentage: level 25 gives 0.25. The divisor must stay floating point,
// since an integer 100 would turn levels 1 to 99 into 0.
double RecruitmentUpgrade::GetGemValueBonusPercent() { return GetLevel() / 100.0; }
