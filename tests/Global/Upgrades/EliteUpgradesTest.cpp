/*
 * Exercises the elite upgrades through their shared registry: price tables, levelling, effects on
 * the run variables, registry queries and description texts. IncreaseLevel raises an upgrade step
 * by step, writes its effect into GameVars and emits Upgraded, and it returns the level reached.
 * Affordability is read from GameVars::GoldCount, which levelling leaves untouched; passing true
 * as the second argument skips that check. The upgrades are shared objects, so the tests rely on
 * the fixture to bring them back to level 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Global/Upgrades/Elite/BasicIncomeUpgrade.h"
#include "Global/Upgrades/Elite/BossDamageUpgrade.h"
#include "Global/Upgrades/Elite/RecruitmentUpgrade.h"
#include "Global/Upgrades/Elite/ShopLevelUpgrade.h"
#include "Global/Upgrades/UpgradeTestSupport.h"
#include "Util/GoldTracker.h"

namespace {

// Elite prices outgrow 64-bit integers (1e20 against a limit near 9.2e18), so the numbers are
// built from their digits.
LargeNumber Digits(const std::string& text) { return LargeNumber::from_string(text); }
// mantissa followed by that many zeros
LargeNumber E(const std::string& mantissa, int zeros) { return Digits(mantissa + std::string(static_cast<std::size_t>(zeros), '0')); }

using EliteUpgradeTest = UpgradeTest;

TEST_F(EliteUpgradeTest, CostTablesMatchTheDesignSums) {
    struct Row {
        const EliteUpgrade* upgrade;
        std::size_t entries;
        const char* sum;
    };
    const std::vector<Row> rows = {
        {&EliteUpgrades::BasicIncome(), 101,
         "49950000000006790000000000000450000000000570045000465008260611000000000000"},
        {&EliteUpgrades::BossDamage(), 101,
         "16846129005003800450085000025004500150015001000101000000000000000000000"},
        {&EliteUpgrades::Recruitment(), 201,
         "50350863955015750850045000004500045008500450000001515150000000000000000000"},
        {&EliteUpgrades::ShopLevel(), 6, "50000000000000001000000000000000050000010000000000000000100000000000000"},
    };
    for (const Row& r : rows) {
        // This has to stop the test on a mismatch, because the next check reads entry 0 and would
        // run off an empty table.
        ASSERT_EQ(r.upgrade->CostTable().size(), r.entries) << r.upgrade->Key;
        // Entry 0 is a free placeholder, so the index equals the level being bought. That is why
        // MaxLevel is one less than the number of entries: 101 entries give levels 0 to 100.
        EXPECT_EQ(r.upgrade->CostTable()[0].to_string(), "0") << r.upgrade->Key;
        LargeNumber total;
        for (const LargeNumber& n : r.upgrade->CostTable()) total.mutable_add(n);
        EXPECT_EQ(total.to_string(), r.sum) << r.upgrade->Key;
        EXPECT_EQ(r.upgrade->MaxLevel, static_cast<int>(r.entries) - 1) << r.upgrade->Key;
    }
    // The registry order is also the order of the bytes in the save block, so moving an upgrade
    // would assign stored levels to the wrong one.
    const std::vector<std::string> order = {"basic_income", "boss_damage", "shop_level", "recruitment"};
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(EliteUpgrades::All()[i]->Key, order[i]);
}

TEST_F(EliteUpgradeTest, PricesAtTheBandEdges) {
    // At level 0 the price asked is entry 1 of the table, not the free entry 0.
    EXPECT_TRUE(EliteUpgrades::BasicIncome().GetCostToLevelUp().is_equal_to(E("1", 12)));
    EXPECT_TRUE(EliteUpgrades::BossDamage().GetCostToLevelUp().is_equal_to(E("1", 20)));
    EXPECT_TRUE(EliteUpgrades::ShopLevel().GetCostToLevelUp().is_equal_to(E("1", 14)));
    EXPECT_TRUE(EliteUpgrades::Recruitment().GetCostToLevelUp().is_equal_to(E("1", 19)));
    const auto& boss = EliteUpgrades::BossDamage().CostTable();
    EXPECT_TRUE(boss[99].is_equal_to(E("9", 68)));
    EXPECT_TRUE(boss[100].is_equal_to(E("123456789", 62)));
    const auto& recruits = EliteUpgrades::Recruitment().CostTable();
    const std::vector<std::string> mantissas = {"100", "200", "300", "400", "500", "525"};
    // Entries 80 to 85 run from 100 to 525 followed by 57 zeros, that is 1e59 to 5.25e59.
    for (std::size_t i = 0; i < mantissas.size(); ++i)
        EXPECT_TRUE(recruits[80 + i].is_equal_to(E(mantissas[i], 57))) << 80 + i << " " << recruits[80 + i].to_string();
    // At the maximum the last entry again.
    EliteUpgrades::BossDamage().IncreaseLevel(100, true);
    // Level 100 would ask for entry 101, one past the end of the table, so the index is held at
    // 100.
    EXPECT_TRUE(EliteUpgrades::BossDamage().GetCostToLevelUp().is_equal_to(E("123456789", 62)));
}

TEST_F(EliteUpgradeTest, ShopLevelAtItsMaximum) {
    ShopLevelUpgrade& shop = EliteUpgrades::ShopLevel();
    // Nine levels are asked for but the maximum is 5. The return value is the level reached, not
    // the number of levels added, as the last line of this test shows by getting 5 again.
    EXPECT_EQ(shop.IncreaseLevel(9, true), 5);
    EXPECT_TRUE(shop.IsMaxLevel());
    // The shop level shown to the game counts from 1, so upgrade level 5 gives shop level 6.
    EXPECT_EQ(GameVars::ShopLevel, 6);
    EXPECT_EQ(GameVars::ChestPriceIncreaseFactor, 243);
    EXPECT_EQ(ShopLevelUpgrade::CalculateChestPriceIncreaseFactor(), 243);
    // The factor is 3 to the power of the level: 1 at 0, 9 at 2, 243 at 5. Levels above the
    // maximum are clamped first, so 255 gives 243 too.
    EXPECT_EQ(shop.GetChestPriceIncreaseFactor(255), 243);
    EXPECT_EQ(shop.GetChestPriceIncreaseFactor(0), 1);
    EXPECT_EQ(shop.GetChestPriceIncreaseFactor(2), 9);
    EXPECT_EQ(shop.IncreaseLevel(1, true), 5);
}

TEST_F(EliteUpgradeTest, IncreaseLevelStopsAtTheFirstUnaffordableLevelAndTakesNoGold) {
    BossDamageUpgrade& boss = EliteUpgrades::BossDamage();
    // Levels 1 and 2 cost 1e20 and 9e20; the third 1e22.
    GameVars::GoldCount = E("95", 19);
    std::vector<double> seen;
    auto c = boss.Upgraded.Connect([&] { seen.push_back(GameVars::BonusBossDamagePercent); });
    // Gold is 9.5e20. Each price is compared with the full amount: 1e20 and 9e20 both pass
    // although together they cost 1e21, and 1e22 stops the climb at level 2.
    EXPECT_EQ(boss.IncreaseLevel(5), 2);
    // Upgraded fires once per level and during the call, after the run variable has been written,
    // so the listener sees 0.01 and then 0.02.
    EXPECT_EQ(seen, (std::vector<double>{0.01, 0.02}));
    EXPECT_EQ(GameVars::GoldCount.to_string(), E("95", 19).to_string());
    EXPECT_EQ(boss.IncreaseLevel(5, true), 7);
    EXPECT_EQ(seen.size(), 7u);
    // A negative count changes nothing; levels cannot be taken back this way.
    EXPECT_EQ(boss.IncreaseLevel(-3, true), 7);
    boss.IncreaseLevel(200, true);
    EXPECT_EQ(boss.Level(), 100);
    // The callback holds a reference to the local vector while the upgrade outlives the test, so
    // it must be disconnected before the vector goes.
    boss.Upgraded.Disconnect(c);

    // Gold equal to the price is enough.
    GameVars::GoldCount = E("1", 12);
    EXPECT_TRUE(EliteUpgrades::BasicIncome().CanAffordToLevelUp());
    EXPECT_EQ(EliteUpgrades::BasicIncome().IncreaseLevel(), 1);
    EXPECT_FALSE(EliteUpgrades::BasicIncome().CanAffordToLevelUp());
}

TEST_F(EliteUpgradeTest, RegistryQueriesAndNewGame) {
    EXPECT_EQ(EliteUpgrades::GetEliteUpgradesNotMaxedOut().size(), 4u);
    EliteUpgrades::ShopLevel().IncreaseLevel(5, true);
    EliteUpgrades::Recruitment().IncreaseLevel(200, true);
    EXPECT_EQ(EliteUpgrades::GetNumberOfMaxedOutUpgrades(), 2);
    const auto left = EliteUpgrades::GetEliteUpgradesNotMaxedOut();
    ASSERT_EQ(left.size(), 2u);
    // The remaining upgrades keep their registry order.
    EXPECT_EQ(left[0]->Key, "basic_income");
    EXPECT_EQ(left[1]->Key, "boss_damage");
    EXPECT_EQ(RecruitmentUpgrade::GetMinersToRecruit(), 200);
    EXPECT_DOUBLE_EQ(RecruitmentUpgrade::GetGemValueBonusPercent(), 2.0);
    EliteUpgrades::NewGame();
    EXPECT_EQ(EliteUpgrades::GetNumberOfMaxedOutUpgrades(), 0);
    EXPECT_FALSE(EliteUpgrades::AreAllUpgradesMaxedOut());
}

TEST_F(EliteUpgradeTest, Descriptions) {
    Stub("UPGRADE_DESC_SHOP_LEVEL", "{level}|{next_level}|{cost}");
    Stub("UPGRADE_DESC_BASIC_INCOME", "{percent} every {seconds}");
    Stub("UPGRADE_DESC_BOSS_DAMAGE", "+{percent}");
    Stub("UPGRADE_DESC_RECRUITMENT", "{miners} {value} {seconds}");
    Stub("CURRENT_GPM", "GPM");
    ShopLevelUpgrade& shop = EliteUpgrades::ShopLevel();
    shop.IncreaseLevel(1, true);
    EXPECT_EQ(shop.GetFormattedDescription(),
              "[color=yellow]1[/color]|[color=yellow]2[/color]|[color=yellow]3[/color]");
    // In a preview, gains are green and the chest price factor, which gets worse for the player,
    // is red.
    EXPECT_EQ(shop.GetFormattedDescription(true),
              "[color=green]1 >> 2[/color]|[color=green]2 >> 3[/color]|[color=red]3 >> 9[/color]");
    shop.IncreaseLevel(5, true);
    // At the maximum there is no next level, so even a requested preview falls back to the plain
    // yellow form.
    EXPECT_EQ(shop.GetFormattedDescription(true),
              "[color=yellow]5[/color]|[color=yellow]6[/color]|[color=yellow]243[/color]");

    BasicIncomeUpgrade& income = EliteUpgrades::BasicIncome();
    income.IncreaseLevel(40, true);
    // Level 40 stands for a fraction of 0.004, shown as 0.40%. Two decimals are needed because one
    // level moves it by just 0.01%.
    EXPECT_EQ(income.GetFormattedDescription(true),
              "[color=green]0.40% >> 0.41%[/color] every [color=yellow]10[/color]");
    EXPECT_EQ(EliteUpgrades::BossDamage().GetFormattedDescription(true), "+[color=green]0% >> 1%[/color]");
    EXPECT_EQ(EliteUpgrades::Recruitment().GetFormattedDescription(),
              "[color=yellow]0[/color] [color=yellow]0%[/color] [color=yellow]5[/color]");

    GoldTracker meter;
    // The gold-per-minute suffix stays empty until the tracker has seen gold.
    EXPECT_EQ(income.GetGoldPerMinuteFormatted(&meter), "");
    meter.AddGold(600);
    EXPECT_EQ(income.GetGoldPerMinuteFormatted(&meter).rfind("\n[color=#cccccc](GPM: ", 0), 0u);
    EliteUpgrades::NewGame();
    // The tracker still holds its 600 gold, but the upgrade is back at level 0, and that alone
    // empties the suffix.
    EXPECT_EQ(income.GetGoldPerMinuteFormatted(&meter), "");
}

} // namespace
