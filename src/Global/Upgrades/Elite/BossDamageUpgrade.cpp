/*
 * Publishes the extra damage bosses take as a fraction and describes it as a whole percent. The
 * value is recomputed from _Level on a level gain and after a load, so repeating the call does not
 * add the bonus twice.
 */
#include "Global/Upgrades/Elite/BossDamageUpgrade.h"

#include "Engine/Translation/TranslationServer.h"
#include "Global/GameVars.h"
#include "Util/NumberFormat.h"

BossDamageUpgrade::BossDamageUpgrade() : EliteUpgrade("boss_damage", c_MaxLevel) {
    using B = Band;
    // The closing 64 band is not out of order: its entry is 123456789 with 62 zeros, about 1.2 *
    // 10^70, while on the same scale the 68 band ends at 9 * 10^68.
    _CostTable = BuildCostTable({
        B{20, {100, 900}},
        B{22, {100, 900}},
        B{26, {100, 900}},
        B{30, {100, 500, 900}},
        B{34, {100, 500, 900}},
        B{38, Steps(100, 900)},
        B{42, {100, 300, 500, 700, 900}},
        B{48, Steps(100, 900, 50)},
        B{52, Steps(100, 900)},
        B{56, {100, 200, 300, 400, 500, 600, 800, 900}},
        B{60, Steps(100, 900, 40)},
        B{64, Steps(100, 900)},
        B{68, Steps(100, 900)},
        // The digits 123456789 and 62 zeros.
        B{64, {123456789}},
    });
}

void BossDamageUpgrade::OnLevelIncreased() { GameVars::BonusBossDamagePercent = GetValue(); }

double BossDamageUpgrade::GetValue() const { return 0.01 * _Level; }
double BossDamageUpgrade::GetNextLevelValue() const { return 0.01 * (_Level + 1); }

std::string BossDamageUpgrade::GetFormattedDescription(bool preview) const {
    // Drops the preview at level 100, which would otherwise promise 101 %.
    if (IsMaxLevel()) preview = false;
    const std::string current = NumberFormat::FormatPercent(GetValue(), 0);
    const std::string percent =
        preview ? WrapValueColorPreview(current + " >> " + NumberFormat::FormatPercent(GetNextLevelValue(), 0))
                : WrapValueColor(current);
    return Engine::TranslationServer::Format(Description(), {{"percent", percent}});
}
