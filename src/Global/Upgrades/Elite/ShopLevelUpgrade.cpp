/*
 * Turns the shop level into two run variables, the star level of the shop and the chest price
 * factor, and queues a raise of the train's carriages. Gaining a level and loading a save both end
 * in OnLevelIncreased, so it works from the absolute level. The power of three behind the price
 * factor is computed in one place and shared by the run variable, the static query and the
 * description.
 */
#include "Global/Upgrades/Elite/ShopLevelUpgrade.h"

#include <algorithm>
#include <string>

#include "Engine/Core/Deferred.h"
#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Train/Train.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Upgrades/EliteUpgrades.h"

namespace {
// Also caps the exponent of the price factor. A band added to the cost table raises MaxLevel by
// itself, but the factor stays at 243 unless this constant grows too.
constexpr int c_LastLevel = 5;
} // namespace

ShopLevelUpgrade::ShopLevelUpgrade() : EliteUpgrade("shop_level", c_LastLevel) {
    _CostTable = BuildCostTable({Band{14, {100}}, Band{31, {100}}, Band{37, {500}}, Band{54, {100}}, Band{70, {500}}});
    // The maximum is the number of cost entries minus one.
    MaxLevel = static_cast<int>(_CostTable.size()) - 1;
}

void ShopLevelUpgrade::OnLevelIncreased() {
    // Both variables are assigned from _Level, not stepped up, so a repeated call at the same
    // level changes nothing. Level 2 gives shop level 3 and factor 9.
    GameVars::ShopLevel = _Level + 1;
    GameVars::ChestPriceIncreaseFactor = GetChestPriceIncreaseFactor(_Level);
    // After a load the train is read later in the same frame; the train is looked up when the
    // call runs, so a train gone by then is simply skipped.
    Engine::CallDeferred([] {
        if (Train* train = Global::Player()) train->UpgradeCarriagesBelowShopLevel(true);
    });
}

double ShopLevelUpgrade::GetValue() const { return static_cast<double>(_Level); }
double ShopLevelUpgrade::GetNextLevelValue() const { return static_cast<double>(_Level + 1); }

std::int64_t ShopLevelUpgrade::GetChestPriceIncreaseFactor(int level) const {
    if (level < 0) level = _Level;
    level = std::clamp(level, 0, c_LastLevel);
    std::int64_t factor = 1;
    // Level 0 skips the loop and leaves 1, which keeps prices unchanged; level 4 gives 81.
    for (int i = 0; i < level; ++i) factor *= 3;
    return factor;
}

std::int64_t ShopLevelUpgrade::CalculateChestPriceIncreaseFactor(int level) {
    return EliteUpgrades::ShopLevel().GetChestPriceIncreaseFactor(level);
}

std::string ShopLevelUpgrade::GetFormattedDescription(bool preview) const {
    if (IsMaxLevel()) preview = false;
    const int l = _Level;
    auto s = [](std::int64_t v) { return std::to_string(v); };
    std::string level, next, cost;
    if (preview) {
        level = WrapValueColorPreview(s(l) + " >> " + s(l + 1));
        // The shop level is one above the upgrade level, hence l + 2 for its preview. At level 4
        // the three previews read 4 >> 5, 5 >> 6 and 81 >> 243.
        next = WrapValueColorPreview(s(l + 1) + " >> " + s(l + 2));
        cost = WrapValueColorPreview(s(GetChestPriceIncreaseFactor(l)) + " >> " + s(GetChestPriceIncreaseFactor(l + 1)), "red");
    } else {
        level = WrapValueColor(s(l));
        next = WrapValueColor(s(l + 1));
        cost = WrapValueColor(s(GetChestPriceIncreaseFactor(l)));
    }
    return Engine::TranslationServer::Format(Description(), {{"level", level}, {"next_level", next}, {"cost", cost}});
}
