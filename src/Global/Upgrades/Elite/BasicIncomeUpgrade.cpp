/*
 * Publishes the share of gold paid as basic income and builds its description. A level gain and a
 * load both go through OnLevelIncreased, which recomputes the share from _Level. The description
 * combines that share, the payout interval from GameVars and, during a match, the income measured
 * by the scene's GoldTracker.
 */
#include "Global/Upgrades/Elite/BasicIncomeUpgrade.h"

#include <fmt/format.h>

#include "Engine/Translation/TranslationServer.h"
#include "Global/GameVars.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/GoldTracker.h"
#include "Util/NumberFormat.h"

BasicIncomeUpgrade::BasicIncomeUpgrade() : EliteUpgrade("basic_income", c_MaxLevel) {
    using B = Band;
    // The entries run in level order and, taking Steps without a third argument as steps of 100,
    // come to 100, matching c_MaxLevel. Inserting or removing one shifts the cost of the levels
    // after it.
    _CostTable = BuildCostTable({
        B{12, {100}},
        B{13, {100}},
        B{14, {100, 500}},
        B{16, {100}},
        B{17, {100, 200, 300, 400, 500, 750}},
        B{18, {100, 500}},
        B{22, {100, 150, 200, 300, 400, 500, 600, 700, 800, 900}},
        B{27, Steps(100, 900)},
        B{31, Join({Steps(100, 500, 50), Steps(600, 900)})},
        B{43, Steps(100, 900)},
        B{59, Join({Steps(100, 300, 20), {330, 360, 400, 500, 600, 700, 800, 900}})},
        B{70, Steps(100, 900)},
        B{71, Steps(100, 900)},
        B{72, Steps(100, 900)},
    });
}

void BasicIncomeUpgrade::OnLevelIncreased() { GameVars::BasicIncome = GetValue(); }

double BasicIncomeUpgrade::GetValue() const { return 0.0001 * _Level; }
double BasicIncomeUpgrade::GetNextLevelValue() const { return 0.0001 * (_Level + 1); }

std::string BasicIncomeUpgrade::GetFormattedDescription(bool preview) const {
    // There is no next level to show at the maximum.
    if (IsMaxLevel()) preview = false;
    // Two decimals are needed because one level is only 0.01 %; level 5 previews as 0.05 % to 0.06
    // %.
    const std::string current = NumberFormat::FormatPercent(GetValue(), 2);
    const std::string percent =
        preview ? WrapValueColorPreview(current + " >> " + NumberFormat::FormatPercent(GetNextLevelValue(), 2))
                : WrapValueColor(current);
    const std::string seconds = WrapValueColor(NumberFormat::FormatFloat(GameVars::BasicIncomeIntervalSeconds, 1));
    // The running match's basic-income meter; none outside a match.
    const GameScene* scene = GameScene::Instance();
    // Without a scene a null meter is passed, which leaves the income line out.
    return Engine::TranslationServer::Format(Description(), {{"percent", percent}, {"seconds", seconds}}) +
           GetGoldPerMinuteFormatted(scene ? &scene->basic_income_gpm : nullptr);
}

std::string BasicIncomeUpgrade::GetGoldPerMinuteFormatted(const GoldTracker* meter) const {
    if (_Level <= 0 || meter == nullptr) return {};
    const LargeNumber perMinute = meter->GetGoldPerMinute();
    // A meter that has recorded no income adds no line, rather than showing a zero.
    if (perMinute.is_equal_to(LargeNumber::zero())) return {};
    return fmt::format("\n[color=#cccccc]({}: {})[/color]", Engine::Tr("CURRENT_GPM"),
                       NumberFormat::FormatLargeNumber(perMinute));
}
