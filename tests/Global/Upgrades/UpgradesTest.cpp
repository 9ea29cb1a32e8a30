/*
 * Checks the fifteen basic upgrades: price tables, rules, values by level, effects on the run
 * variables, the Upgraded signal and description texts. A purchase has two steps, IncreaseLevel
 * and then ApplyUpgrade, which writes the effect into GameVars; the signal is queued and arrives
 * when the deferred calls are flushed. The fixture's RaiseTo performs all of this for each level
 * up to a target and can only climb, so tests that need a lower level call Upgrades::NewGame
 * first. The last test loads the real English translations, while the others work with stub texts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "Global/Upgrades/Custom/AttackSpeedUpgrade.h"
#include "Global/Upgrades/Custom/BaseDamageUpgrade.h"
#include "Global/Upgrades/Custom/CloakUpgrade.h"
#include "Global/Upgrades/Custom/CoreHealthUpgrade.h"
#include "Global/Upgrades/Custom/CritChanceUpgrade.h"
#include "Global/Upgrades/Custom/CritDamageUpgrade.h"
#include "Global/Upgrades/Custom/GemValueUpgrade.h"
#include "Global/Upgrades/Custom/MinerUpgrade.h"
#include "Global/Upgrades/Custom/PityUpgrade.h"
#include "Global/Upgrades/Custom/PowerUpDurationUpgrade.h"
#include "Global/Upgrades/Custom/PowerUpFrequencyUpgrade.h"
#include "Global/Upgrades/Custom/ProbabilityUpgrade.h"
#include "Global/Upgrades/Custom/RollNumberUpgrade.h"
#include "Global/Upgrades/Custom/TrainSpeedUpgrade.h"
#include "Global/Upgrades/Custom/TrainStrengthUpgrade.h"
#include "Engine/Files/FilePaths.h"
#include "Global/Upgrades/Elite/BasicIncomeUpgrade.h"
#include "Global/Upgrades/Elite/BossDamageUpgrade.h"
#include "Global/Upgrades/Elite/RecruitmentUpgrade.h"
#include "Global/Upgrades/Elite/ShopLevelUpgrade.h"
#include "Global/Upgrades/UpgradeTestSupport.h"
#include "Util/LargeNumber.h"
#include "Support/HeldRelics.h"

namespace {

// A template, so that it takes each table whatever its type. The total is kept as a LargeNumber
// and compared as text, so a mismatch prints both figures in full.
template <class Table>
std::string Sum(const Table& table) {
    LargeNumber total;
    for (const auto v : table) total.mutable_add_int(v);
    return total.to_string();
}

// The sums of the price tables as copied into the game, against the figures worked out from
// the design tables by tools/upgrade_table_sums.py.
TEST_F(UpgradeTest, PriceTablesMatchTheDesignSums) {
    struct Row {
        const char* name;
        std::string sum;
        std::size_t rows;
        const char* expected;
        std::size_t expectedRows;
    };
    const std::vector<Row> rows = {
        {"GemValue", Sum(GemValueUpgrade::Prices), GemValueUpgrade::Prices.size(), "15744710390560", 101},
        {"BaseDamage", Sum(BaseDamageUpgrade::Prices), BaseDamageUpgrade::Prices.size(), "303164478573750", 101},
        {"Miner", Sum(MinerUpgrade::Prices), MinerUpgrade::Prices.size(), "365228478670", 101},
        {"CoreHealth", Sum(CoreHealthUpgrade::Prices), CoreHealthUpgrade::Prices.size(), "1051353000425", 31},
        {"Probability", Sum(ProbabilityUpgrade::Prices), ProbabilityUpgrade::Prices.size(), "160676000", 21},
        {"CritChance", Sum(CritChanceUpgrade::Prices), CritChanceUpgrade::Prices.size(), "303165582823750", 101},
        {"CritDamage", Sum(CritDamageUpgrade::Prices), CritDamageUpgrade::Prices.size(), "209097360", 31},
        {"TrainStrength", Sum(TrainStrengthUpgrade::Prices), TrainStrengthUpgrade::Prices.size(), "73916950", 16},
        {"RollNumber", Sum(RollNumberUpgrade::Prices), RollNumberUpgrade::Prices.size(), "101000000", 3},
        {"AttackSpeed", Sum(AttackSpeedUpgrade::Prices), AttackSpeedUpgrade::Prices.size(), "355234300", 31},
        {"PowerUpFrequency", Sum(PowerUpFrequencyUpgrade::Prices), PowerUpFrequencyUpgrade::Prices.size(),
         "18167445450", 41},
        {"PowerUpDuration", Sum(PowerUpDurationUpgrade::Prices), PowerUpDurationUpgrade::Prices.size(), "1256835100",
         41},
        {"Cloak", Sum(CloakUpgrade::Prices), CloakUpgrade::Prices.size(), "2123800425", 34},
        {"Pity", Sum(PityUpgrade::Prices), PityUpgrade::Prices.size(), "101878196850", 41},
        {"GemValue values", Sum(GemValueUpgrade::GemValues), GemValueUpgrade::GemValues.size(), "916947", 101},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.sum, r.expected) << r.name;
        // The row count catches what a sum cannot, such as a dropped row holding 0. It need not
        // match the maximum level: AttackSpeed has 31 rows but stops at level 25.
        EXPECT_EQ(r.rows, r.expectedRows) << r.name;
    }
    // CritChance shares BaseDamage's rows 40 to 100.
    for (std::size_t i = 40; i < 101; ++i) EXPECT_EQ(CritChanceUpgrade::Prices[i], BaseDamageUpgrade::Prices[i]) << i;
    // This is the total drain at the full level 20, the same 0.6175 that CalculateAmountDrained
    // returns in the values test. The steps are binary fractions, hence the small tolerance.
    const double drain = std::accumulate(ProbabilityUpgrade::DrainSteps.begin(), ProbabilityUpgrade::DrainSteps.end(), 0.0);
    EXPECT_NEAR(drain, 0.6175, 1e-12);
}

TEST_F(UpgradeTest, AllHoldsTheFifteenInSaveOrderWithTheirRules) {
    struct Rule {
        const char* key;
        int max;
        UpgradeValueType type;
        bool percentage;
        double growth;
    };
    using T = UpgradeValueType;
    // The position in this list is the position in the save block. Swapping two entries breaks
    // existing saves, because the loader refuses a record whose key does not belong at its place.
    const std::vector<Rule> expected = {
        {"GemValue", 100, T::Int, false, 1.0},       {"BaseDamage", 100, T::Int, false, 1.0},
        {"TrainSpeed", 10, T::Float, true, 1.0},     {"Miner", 100, T::Int, false, 1.0},
        {"CoreHealth", 30, T::Int, false, 1.0},      {"Probability", 20, T::Int, false, 1.0},
        {"CritChance", 100, T::Float, true, 0.01},   {"CritDamage", 30, T::Float, true, 0.1},
        {"TrainStrength", 15, T::Float, true, 1.0},  {"RollNumber", 2, T::Int, false, 1.0},
        {"AttackSpeed", 25, T::Float, true, 1.0},    {"PowerUpFrequency", 40, T::Float, true, 1.0},
        {"PowerUpDuration", 40, T::Float, true, 1.0}, {"Cloak", 33, T::Float, true, 1.0},
        {"Pity", 40, T::Float, true, 1.0},
    };
    // The loop below indexes All() by the expected length, so a different size has to end the test
    // here.
    ASSERT_EQ(Upgrades::All().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Upgrade& u = *Upgrades::All()[i];
        EXPECT_EQ(u.Key, expected[i].key);
        EXPECT_EQ(u.MaxLevel, expected[i].max) << u.Key;
        EXPECT_EQ(u.Type, expected[i].type) << u.Key;
        EXPECT_EQ(u.IsPercentage, expected[i].percentage) << u.Key;
        // A loaded record brings its growth back through a 32-bit real.
        EXPECT_FLOAT_EQ(static_cast<float>(u.ValueGrowth), static_cast<float>(expected[i].growth)) << u.Key;
        EXPECT_EQ(u.CostGrowth, 1000) << u.Key;
        EXPECT_TRUE(u.IsEnabled) << u.Key;
    }
    EXPECT_EQ(Upgrades::All()[3], &Upgrades::Miner());
    EXPECT_EQ(Upgrades::All()[4], &Upgrades::CoreHealth());
    // The progress text shows level and maximum, so a fresh RollNumber reads "0 / 2".
    EXPECT_EQ(Upgrades::RollNumber().UpgradeProgressToProgressString(), "0 / 2");
}

TEST_F(UpgradeTest, ValuesByLevel) {
    // Every ten levels the gain per level grows by one miner. Levels 1 to 10 give 1 each, 11 to 20
    // give 2 each, so level 11 has 12 and level 20 has 30; ten bands make 10 x (1 + ... + 10) =
    // 550.
    for (const auto& [level, miners] : std::vector<std::pair<int, double>>{{10, 10}, {11, 12}, {20, 30}, {50, 150}, {100, 550}}) {
        // Starts each row from level 0, so that no result depends on the row before it.
        Upgrades::NewGame();
        RaiseTo(Upgrades::Miner(), level);
        EXPECT_DOUBLE_EQ(Upgrades::Miner().Value, miners) << level;
        EXPECT_EQ(MinerUpgrade::CalculateNumberOfMinersFromLevel(level), static_cast<std::int64_t>(miners));
        EXPECT_EQ(GameVars::Miners.to_string(), std::to_string(static_cast<int>(miners)));
    }
    // The figures fit 0.005 per level, multiplied by 1.25 for each ten full levels. Level 9 gives
    // 0.045, level 10 gives 0.05 x 1.25 = 0.0625, and level 40 gives 0.2 x 1.25^4 = 0.48828125.
    for (const auto& [level, chance] : std::vector<std::pair<int, double>>{{9, 0.045}, {10, 0.0625}, {20, 0.15625}, {40, 0.48828125}}) {
        Upgrades::NewGame();
        RaiseTo(Upgrades::Pity(), level);
        EXPECT_NEAR(Upgrades::Pity().Value, chance, 1e-15) << level;
        EXPECT_NEAR(GameVars::PityChance, chance, 1e-15) << level;
    }
    const ProbabilityUpgrade& probability = Upgrades::Probability();
    // The amounts are running totals: 0.01 after one level, 0.0275 after two. Level 25 lies beyond
    // the last step and gives the same total as level 20 instead of reading past the table.
    for (const auto& [level, total] :
         std::vector<std::pair<int, double>>{{0, 0.0}, {1, 0.01}, {2, 0.0275}, {10, 0.2175}, {19, 0.5575}, {20, 0.6175}, {25, 0.6175}})
        EXPECT_NEAR(probability.CalculateAmountDrained(level), total, 1e-12) << level;
    // The gain per level changes twice: 10 up to level 5, 25 up to level 17 and 50 after that. So
    // level 17 has 50 + 12 x 25 = 350 and level 30 has 350 + 13 x 50 = 1000.
    for (const auto& [level, health] : std::vector<std::pair<int, double>>{{5, 50}, {6, 75}, {17, 350}, {18, 400}, {30, 1000}}) {
        Upgrades::NewGame();
        RaiseTo(Upgrades::CoreHealth(), level);
        EXPECT_DOUBLE_EQ(GameVars::CoreBonusMaxHealth, health) << level;
    }
}

TEST_F(UpgradeTest, PricesOfTheNextLevelAndAtTheMaximum) {
    EXPECT_EQ(Upgrades::GemValue().GetNextLevelCost(), 10);
    // TrainSpeed has no table in these tests; its prices are powers of ten, with level n costing
    // 10^(n+1). Level 1 costs 100, level 3 costs 10000 and level 4 costs 100000.
    EXPECT_EQ(Upgrades::TrainSpeed().GetNextLevelCost(), 100);
    RaiseTo(Upgrades::TrainSpeed(), 3);
    EXPECT_EQ(Upgrades::TrainSpeed().Cost, 10000);
    EXPECT_EQ(Upgrades::TrainSpeed().GetNextLevelCost(), 100000);

    RaiseTo(Upgrades::AttackSpeed(), 25);
    // AttackSpeed's table goes on past its maximum, so at level 25 the next price is the real row
    // 26, not a repeat of row 25.
    EXPECT_EQ(Upgrades::AttackSpeed().GetNextLevelCost(), 35000000);
    EXPECT_EQ(AttackSpeedUpgrade::GetCost(30), 75000000);
    // Levels past the end of the table get the last row, so 99 costs the same as 30.
    EXPECT_EQ(AttackSpeedUpgrade::GetCost(99), 75000000);
    RaiseTo(Upgrades::TrainSpeed(), 10);
    // The power-of-ten price goes on past the maximum: level 10 cost 1e11 and the level after it
    // would cost 1e12. Cost keeps the price of the level reached.
    EXPECT_EQ(Upgrades::TrainSpeed().GetNextLevelCost(), 1000000000000);
    EXPECT_EQ(Upgrades::TrainSpeed().Cost, 100000000000);
    RaiseTo(Upgrades::GemValue(), 99);
    EXPECT_EQ(Upgrades::GemValue().Cost, 10000000000000); // the next price
    RaiseTo(Upgrades::GemValue(), 100);
    EXPECT_EQ(Upgrades::GemValue().GetNextLevelCost(), 10000000000000);
    // At the maximum the two differ: GetNextLevelCost repeats the last row, while Cost turns to
    // -1. Code that needs to know whether a level is left should not judge by GetNextLevelCost.
    EXPECT_EQ(Upgrades::GemValue().Cost, -1);
    EXPECT_EQ(GameVars::GemValue.to_string(), "200000");
    RaiseTo(Upgrades::CritDamage(), 30);
    EXPECT_EQ(Upgrades::CritDamage().GetNextLevelCost(), 100000000);
}

TEST_F(UpgradeTest, EffectsAtTheMaximum) {
    RaiseTo(Upgrades::CritDamage(), 30);
    // The factor includes a base of 1.5: 1.5 + 30 x 0.1 = 4.5.
    EXPECT_DOUBLE_EQ(GameVars::CriticalHitBonusFactor, 4.5);
    RaiseTo(Upgrades::Cloak(), 33);
    EXPECT_DOUBLE_EQ(GameVars::GetCorePercentChanceForEnemiesToMiss(), 0.33);
    // Cloak's next value stops at its maximum of 0.33. BaseDamage, checked at the end of this
    // test, does not stop and gives 101 at level 100.
    EXPECT_DOUBLE_EQ(Upgrades::Cloak().GetNextLevelValue(), 0.33);
    RaiseTo(Upgrades::RollNumber(), 2);
    // Three cards are the base and each of the two levels adds one.
    EXPECT_EQ(GameVars::NumberOfCardsInRollDialog, 5);
    RaiseTo(Upgrades::TrainStrength(), 15);
    EXPECT_DOUBLE_EQ(GameVars::BonusPercentTrainDamage, 1.5);
    // TrainStrength feeds two run variables from one value, so damage and knockback have to agree.
    EXPECT_DOUBLE_EQ(GameVars::BonusPercentTrainKnockback, 1.5);
    RaiseTo(Upgrades::TrainSpeed(), 10);
    EXPECT_DOUBLE_EQ(GameVars::BonusPercentTrainSpeed, 2.0);
    RaiseTo(Upgrades::AttackSpeed(), 25);
    EXPECT_DOUBLE_EQ(GameVars::BonusPercentTrainAttackSpeed, 0.3125);
    RaiseTo(Upgrades::PowerUpFrequency(), 40);
    EXPECT_DOUBLE_EQ(GameVars::PowerUpBonusSpawnFrequency, 4.0);
    RaiseTo(Upgrades::PowerUpDuration(), 40);
    EXPECT_DOUBLE_EQ(GameVars::PowerUpBonusPercentDuration, 2.0);
    RaiseTo(Upgrades::CritChance(), 100);
    EXPECT_DOUBLE_EQ(GameVars::BonusCriticalStrikeChance, 1.0);
    RaiseTo(Upgrades::BaseDamage(), 100);
    EXPECT_DOUBLE_EQ(GameVars::BaseDamage, 100.0);
    EXPECT_DOUBLE_EQ(Upgrades::BaseDamage().GetNextLevelValue(), 101.0);
}

TEST_F(UpgradeTest, RightHandRelicAddsToPityFromLevelZero) {
    HeldRelics relics;
    ASSERT_TRUE(relics.Hold(RightHandRelic::Key));
    // The relic's share reaches PityChance through ApplyUpgrade, so the call is needed even with
    // the upgrade still at level 0.
    Upgrades::Pity().ApplyUpgrade();
    EXPECT_DOUBLE_EQ(GameVars::PityChance, 0.05);
    RaiseTo(Upgrades::Pity(), 10);
    // The relic adds a flat 0.05 to the upgrade's own 0.0625; it does not multiply it.
    EXPECT_NEAR(GameVars::PityChance, 0.1125, 1e-15);
    relics.Drop(RightHandRelic::Key);
    Upgrades::Pity().ApplyUpgrade();
    // After the relic is dropped a new ApplyUpgrade gives 0.0625 again, so the chance is worked
    // out afresh on each call instead of being added to.
    EXPECT_NEAR(GameVars::PityChance, 0.0625, 1e-15);
}

TEST_F(UpgradeTest, UpgradedComesAfterTheFrameWithTheNewValues) {
    std::vector<std::string> seen;
    auto c1 = Upgrades::BaseDamage().Upgraded.Connect([&] { seen.push_back("damage " + std::to_string(GameVars::BaseDamage)); });
    auto c2 = Upgrades::CoreHealth().Upgraded.Connect(
        [&] { seen.push_back("health " + std::to_string(GameVars::CoreBonusMaxHealth)); });
    ASSERT_TRUE(Upgrades::BaseDamage().IncreaseLevel());
    Upgrades::BaseDamage().ApplyUpgrade();
    ASSERT_TRUE(Upgrades::CoreHealth().IncreaseLevel());
    Upgrades::CoreHealth().ApplyUpgrade();
    // Both upgrades are already applied, but their signals wait in the deferred queue.
    EXPECT_TRUE(seen.empty());
    Engine::Deferred::FlushDeferred();
    // The listeners run in the order of the purchases and read the new values, 1 damage and 10
    // health. std::to_string builds the expected text too, so its six decimals match.
    EXPECT_EQ(seen, (std::vector<std::string>{"damage " + std::to_string(1.0), "health " + std::to_string(10.0)}));

    // At the maximum: refused, nothing changes, nothing is emitted.
    RaiseTo(Upgrades::RollNumber(), 2);
    int emitted = 0;
    // Connected only after RaiseTo has flushed its own signals, so the counter sees nothing but
    // the refused calls below.
    auto c3 = Upgrades::RollNumber().Upgraded.Connect([&] { ++emitted; });
    EXPECT_FALSE(Upgrades::RollNumber().IncreaseLevel());
    EXPECT_FALSE(Upgrades::RollNumber().IncreaseLevel(0 + 1));
    Engine::Deferred::FlushDeferred();
    EXPECT_EQ(emitted, 0);
    EXPECT_EQ(Upgrades::RollNumber().Level(), 2);
    // The callbacks refer to locals of this test while the upgrades live on, so they are
    // disconnected before those locals are destroyed.
    Upgrades::BaseDamage().Upgraded.Disconnect(c1);
    Upgrades::CoreHealth().Upgraded.Disconnect(c2);
    Upgrades::RollNumber().Upgraded.Disconnect(c3);
}

TEST_F(UpgradeTest, NewRunAfterAFullyMaxedRun) {
    // Each upgrade is raised to its own MaxLevel, 2 for RollNumber and 100 for GemValue, so the
    // reset is tried from the far end of every range.
    for (Upgrade* u : Upgrades::All()) RaiseTo(*u, u->MaxLevel);
    EXPECT_TRUE(Upgrades::AreAllUpgradesMaxedOut());
    EXPECT_EQ(Upgrades::GetNumberOfMaxedOutUpgrades(), 15);
    GameVars::NewGame();
    Upgrades::NewGame();
    for (const Upgrade* u : Upgrades::All()) {
        EXPECT_EQ(u->Level(), 0) << u->Key;
        EXPECT_EQ(u->Cost, 0) << u->Key;
        // GemValue begins at 1 because a gem is worth something before the first purchase; the
        // other fourteen begin at 0.
        EXPECT_DOUBLE_EQ(u->Value, u == &Upgrades::GemValue() ? 1.0 : 0.0) << u->Key;
    }
    EXPECT_FALSE(Upgrades::AreAllUpgradesMaxedOut());
    EXPECT_EQ(Upgrades::GetNumberOfMaxedOutUpgrades(), 0);
}

// ---- descriptions ----

TEST_F(UpgradeTest, BaseDescriptionsShowWholeNumbersAndPercentages) {
    Stub("UPGRADE_DESC_BASEDAMAGE", "Damage {value}");
    Stub("UPGRADE_DESC_TRAINSPEED", "Speed {value}");
    RaiseTo(Upgrades::BaseDamage(), 3);
    EXPECT_EQ(Upgrades::BaseDamage().GetFormattedDescription(), "Damage [color=#f0fc03]3[/color]");
    // A preview uses another colour than the plain form, and both numbers stand inside one colour
    // tag.
    EXPECT_EQ(Upgrades::BaseDamage().GetFormattedDescription(true), "Damage [color=#0ffc03]3 >> 4[/color]");
    RaiseTo(Upgrades::TrainSpeed(), 1);
    // TrainSpeed is a percentage upgrade, so its stored fraction is multiplied by 100 for display:
    // one level is 0.2, shown as 20%.
    EXPECT_EQ(Upgrades::TrainSpeed().GetFormattedDescription(true), "Speed [color=#0ffc03]20% >> 40%[/color]");
    // A missing base translation gives nothing, not the key.
    EXPECT_EQ(Upgrades::Miner().GetFormattedDescription(), "");
}

TEST_F(UpgradeTest, OwnDescriptions) {
    Stub("UPGRADE_DESC_CRITDAMAGE", "Crit {value}");
    Stub("UPGRADE_DESC_CRITCHANCE", "Chance {value}");
    Stub("UPGRADE_DESC_ROLLNUMBER", "Cards {value}");
    Stub("UPGRADE_DESC_PITY", "Pity {value}");
    Stub("UPGRADE_DESC_GEMVALUE", "Gem {value}");
    // CritDamage shows the whole critical factor, base included, so level 0 reads 150% and not 0%.
    EXPECT_EQ(Upgrades::CritDamage().GetFormattedDescription(), "Crit [color=#f0fc03]150%[/color]");
    EXPECT_EQ(Upgrades::CritDamage().GetFormattedDescription(true), "Crit [color=#0ffc03]150% >> 160%[/color]");
    EXPECT_EQ(Upgrades::CritChance().GetFormattedDescription(true), "Chance [color=#0ffc03]0% >> 1%[/color]");
    // The text counts the cards on offer, 3 at level 0, not the upgrade's own value of 0.
    EXPECT_EQ(Upgrades::RollNumber().GetFormattedDescription(true), "Cards [color=#0ffc03]3 >> 4[/color]");
    HeldRelics relics;
    ASSERT_TRUE(relics.Hold(RightHandRelic::Key));
    Upgrades::Pity().ApplyUpgrade();
    // With the relic held, PityChance is 0.05, yet the text says 0.0%: the description shows the
    // upgrade's own share without the relic.
    EXPECT_EQ(Upgrades::Pity().GetFormattedDescription(), "Pity [color=#f0fc03]0.0%[/color]");
    GameVars::BonusGemValue = LargeNumber::from_int(5);
    // Here the bonus is included: value 1 plus bonus 5 reads 6, and the next level's 2 plus 5
    // reads 7.
    EXPECT_EQ(Upgrades::GemValue().GetFormattedDescription(true), "Gem [color=#0ffc03]6 >> 7[/color]");
    // The own kinds show their translation as it comes, even when it is missing.
    EXPECT_EQ(Upgrades::Probability().GetFormattedDescription().rfind("UPGRADE_DESC_PROBABILITY", 0), 0u);
}

TEST_F(UpgradeTest, ProbabilityPreviewsTheNextOddsBelowTheMaximumOnly) {
    Stub("UPGRADE_DESC_PROBABILITY", "Odds: {value}");
    // The five odds add up to 100 (75 + 15 + 6 + 3.5 + 0.5). Each has its own colour inside the
    // outer one, and the percent sign stands once, after the last.
    EXPECT_EQ(Upgrades::Probability().GetFormattedDescription(),
              "Odds: [color=#f0fc03][color=#f2f2f2]75[/color]/[color=#46c730]15[/color]/[color=#34aad9]6[/color]/"
              "[color=#9b56db]3.5[/color]/[color=#ffdb82]0.5%[/color][/color]");
    // Level 19 is the last one with a next level, so it is the last that can show a preview.
    RaiseTo(Upgrades::Probability(), 19);
    const std::string at19 = Upgrades::Probability().GetFormattedDescription(true);
    // The text is split at the arrow so that each figure is looked for on its own side; a swapped
    // preview would fail.
    const auto join = at19.find(" >> ");
    ASSERT_NE(join, std::string::npos) << at19;
    EXPECT_EQ(at19.rfind("Odds: [color=#0ffc03]", 0), 0u) << at19;
    // Uncommon: 0.15 + 0.4 x drain, 37.3 at level 19 and 39.7 at level 20.
    EXPECT_NE(at19.substr(0, join).find("[color=#46c730]37.3[/color]"), std::string::npos) << at19;
    EXPECT_NE(at19.substr(join).find("[color=#46c730]39.7[/color]"), std::string::npos) << at19;
    RaiseTo(Upgrades::Probability(), 20);
    const std::string at20 = Upgrades::Probability().GetFormattedDescription(true);
    // With no next level to show, the request for a preview is ignored and the plain colour comes
    // back as well.
    EXPECT_EQ(at20.find(" >> "), std::string::npos) << at20;
    EXPECT_EQ(at20.rfind("Odds: [color=#f0fc03]", 0), 0u) << at20;
    EXPECT_NE(at20.find("[color=#46c730]39.7[/color]"), std::string::npos) << at20;
}

TEST_F(UpgradeTest, OddsForADrain) {
    const auto base = ProbabilityUpgrade::OddsForDrain(0.0);
    EXPECT_EQ(base, ProbabilityUpgrade::BaseOdds);
    // A drain of 0.75 would leave nothing of the first odds, and the base odds are returned
    // instead. The upgrade stays below that: its full drain of 0.6175 leaves 0.1325.
    EXPECT_EQ(ProbabilityUpgrade::OddsForDrain(0.75), ProbabilityUpgrade::BaseOdds);
    const auto odds = ProbabilityUpgrade::OddsForDrain(0.1);
    // What the first odds lose is shared among the others as 0.4, 0.3, 0.2 and 0.1. A drain of 0.1
    // turns 0.75 into 0.65 and adds 0.04, 0.03, 0.02 and 0.01, so the five still add up to 1.
    EXPECT_NEAR(odds[0], 0.65, 1e-12);
    EXPECT_NEAR(odds[1], 0.19, 1e-12);
    EXPECT_NEAR(odds[2], 0.09, 1e-12);
    EXPECT_NEAR(odds[3], 0.055, 1e-12);
    EXPECT_NEAR(odds[4], 0.015, 1e-12);
}

} // namespace

namespace {
// The keys are built from the upgrade keys at run time, so the key scanner cannot see them:
// every name and description has its English text, and each description its placeholders.
TEST_F(UpgradeTest, EveryUpgradeHasItsEnglishTexts) {
    auto& ts = Engine::TranslationServer::Get();
    // The fixture empties the translation table before each test, so the real texts have to be
    // loaded here. Without them the checks below would say nothing about the game's wording.
    ASSERT_EQ(ts.LoadFolder((Engine::FilePaths::DataDir() / "translations").string()), Engine::ErrorCode::Ok);
    ts.SetLocale("en_US");
    // The keys are made by putting the upgrade key in capitals behind a prefix. "GemValue" gets no
    // separator inside, while "shop_level" keeps its underscore.
    EXPECT_EQ(Upgrades::GemValue().TranslationKey(), "UPGRADE_NAME_GEMVALUE");
    EXPECT_EQ(EliteUpgrades::ShopLevel().DescriptionKey(), "UPGRADE_DESC_SHOP_LEVEL");
    for (const Upgrade* u : Upgrades::All()) {
        EXPECT_TRUE(ts.HasTextIn("en_US", u->TranslationKey())) << u->Key;
        EXPECT_TRUE(ts.HasTextIn("en_US", u->DescriptionKey())) << u->Key;
        // The value is put in place of {value}; a text without it would show no number at all.
        EXPECT_NE(ts.Translate(u->DescriptionKey()).find("{value}"), std::string::npos) << u->Key;
    }
    // Elite texts use placeholders that differ by upgrade, so each one lists its own. They have to
    // match the names that the description tests fill in.
    const std::vector<std::pair<const EliteUpgrade*, std::vector<std::string>>> elite = {
        {&EliteUpgrades::BasicIncome(), {"{percent}", "{seconds}"}},
        {&EliteUpgrades::BossDamage(), {"{percent}"}},
        {&EliteUpgrades::ShopLevel(), {"{level}", "{next_level}", "{cost}"}},
        {&EliteUpgrades::Recruitment(), {"{miners}", "{value}", "{seconds}"}},
    };
    for (const auto& [u, placeholders] : elite) {
        EXPECT_TRUE(ts.HasTextIn("en_US", u->DisplayNameKey())) << u->Key;
        // Description() returns the text with its placeholders still in it, which is what makes
        // this search possible.
        for (const auto& p : placeholders) EXPECT_NE(u->Description().find(p), std::string::npos) << u->Key << p;
    }
    // This label belongs to no upgrade key, so the loops above do not cover it.
    EXPECT_TRUE(ts.HasTextIn("en_US", "CURRENT_GPM"));
}
} // namespace
