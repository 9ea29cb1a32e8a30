/*
 * Exercises the run-wide state held in GameVars: how a run starts, how gold, score, skipped chests
 * and prices move during it, and how the whole state goes into a save block and back. That state
 * is static and shared by the tests, so a fixture puts it back around each of them. A table of
 * defaults drives the reset checks. The save tests fill the statics, write them to bytes, start a
 * new run to wipe them, then load the bytes and compare, so the order of save, wipe and load
 * matters.
 */
#include <gtest/gtest.h>

#include <memory>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Items/PowerUps.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Boons/Implementations/CheaperAllinBoon.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Global/Relics/HalfwayInRelic.h"
#include "Global/Relics/RiskManagementRelic.h"
#include "Support/HeldRelics.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/OldRunSaveWriter.h"
#include "Util/ChestPrice.h"
#include "Util/NumberFormat.h"

namespace {
// Short form for small expected amounts, built from a 64-bit integer.
LargeNumber N(std::int64_t v) { return LargeNumber::from_int(v); }
// For values too long for a 64-bit integer, given as decimal text.
LargeNumber Digits(const std::string& text) { return LargeNumber::from_string(text); }

// Resets on both sides of a test, so a test neither inherits dirty statics nor leaves them to
// other suites in the same process.
class GameVarsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // NewGame covers just part of the state these tests touch. The gold cap, the cheat flag, the
    // power-up bonuses, the boon level and the scene's scaling live outside GameVars and are put
    // back by hand first.
    static void Reset() {
        Global::SetGoldMaxExponent(99);
        Cheats::InfiniteMoney = false;
        PowerUps::GemValueBonusPercent = 0.0;
        PowerUps::BonusCritChance = 0.0;
        PowerUps::CarriageCritDamageBonusPercent = 0.0;
        BoonDb::Get<CheaperAllinBoon>().Level = 0;
        GameScene::Scaling = 1.0;
        GameScene::CarriageCountHarshnessMultiplier = 1.0;
        // NewGame leaves this interval as it was, so without this line the penalty picked in one
        // test would leak into the next.
        GameVars::IncreaseOpenedChestsEverySkippedChests = 0;
        GameVars::NewGame();
    }
};

// Every field of the defaults table, read back as a variant-free text for comparison.
struct TableRow {
    const char* name;
    // Reads the current value when called, not when the table is built, so a row can be checked
    // after a later NewGame.
    std::function<std::string()> read;
    // The default as text, in the same format that read produces.
    std::string expected;
};
// std::to_string prints six decimals, so 0.01 becomes "0.010000"; expected and actual text both
// pass through here and match exactly.
std::string Num(double v) { return std::to_string(v); }
// Builds one row per default. A field added to the defaults needs a row here, or the reset test
// will not notice when it is left dirty.
std::vector<TableRow> DefaultsTable() {
    using G = GameVars;
    // The returned lambda copies the pointer, not the value. The pointers lead to static fields,
    // so they stay valid after this helper returns.
    const auto r = [](double* p) { return [p] { return Num(*p); }; };
    const auto i = [](std::int64_t* p) { return [p] { return std::to_string(*p); }; };
    const auto l = [](LargeNumber* p) { return [p] { return p->to_string(); }; };
    return {
        {"GameSpeed", r(&G::GameSpeed), Num(1.0)},
        {"CriticalHitBonusFactor", r(&G::CriticalHitBonusFactor), Num(1.5)},
        {"BonusCriticalStrikeChance", r(&G::BonusCriticalStrikeChance), Num(0)},
        {"BaseGoldRequiredToOpenChest", i(&G::BaseGoldRequiredToOpenChest), "10"},
        {"StartingGoldRequiredToOpenChest", i(&G::StartingGoldRequiredToOpenChest), "5"},
        {"GoldRequiredIncreaseFactor", r(&G::GoldRequiredIncreaseFactor), Num(0.4)},
        {"ChestsOpened", l(&G::ChestsOpened), "0"},
        {"ChestsSkipped", l(&G::ChestsSkipped), "0"},
        {"ChestSkipPenaltyFactor", r(&G::ChestSkipPenaltyFactor), Num(0)},
        {"GemValue", l(&G::GemValue), "1"},
        {"Score", [] { return G::GetScore().to_string(); }, "0"},
        {"BonusGemValue", l(&G::BonusGemValue), "0"},
        {"GoldCount", l(&G::GoldCount), "0"},
        {"FreeRolls", l(&G::FreeRolls), "1"},
        {"Banishes", i(&G::Banishes), "0"},
        {"CreaturesKilled", i(&G::CreaturesKilled), "0"},
        {"BaseDamage", r(&G::BaseDamage), Num(0)},
        {"BonusPercentTrainSpeed", r(&G::BonusPercentTrainSpeed), Num(0)},
        {"BonusPercentTrainDamage", r(&G::BonusPercentTrainDamage), Num(0)},
        {"BonusPercentTrainAttackSpeed", r(&G::BonusPercentTrainAttackSpeed), Num(0)},
        {"BonusPercentTrainKnockback", r(&G::BonusPercentTrainKnockback), Num(0)},
        {"CoreBonusMaxHealth", r(&G::CoreBonusMaxHealth), Num(0)},
        {"CoreBonusHealthRegeneration", r(&G::CoreBonusHealthRegeneration), Num(0)},
        {"Miners", l(&G::Miners), "0"},
        {"OtherMiners", l(&G::OtherMiners), "0"},
        {"ElapsedTimeSeconds", r(&G::ElapsedTimeSeconds), Num(0)},
        {"ChestPriceExponent", r(&G::ChestPriceExponent), Num(2.24)},
        {"MaxChestPriceExponent", r(&G::MaxChestPriceExponent), Num(2.85)},
        {"IncreaseChestPriceExponentEveryChests", i(&G::IncreaseChestPriceExponentEveryChests), "27"},
        {"IncreaseChestPriceExponentAmount", r(&G::IncreaseChestPriceExponentAmount), Num(0.01)},
        {"NumberOfCardsInRollDialog", i(&G::NumberOfCardsInRollDialog), "3"},
        {"PowerUpBonusSpawnFrequency", r(&G::PowerUpBonusSpawnFrequency), Num(0)},
        {"PowerUpBonusDuration", r(&G::PowerUpBonusDuration), Num(0)},
        {"PowerUpBonusPercentDuration", r(&G::PowerUpBonusPercentDuration), Num(0)},
        {"CorePercentChanceForEnemiesToMiss", [] { return Num(G::GetCorePercentChanceForEnemiesToMiss()); }, Num(0)},
        {"PityChance", r(&G::PityChance), Num(0)},
        {"DifficultyLevel", [] { return std::to_string(static_cast<int>(G::DifficultyLevel)); }, "0"},
        {"RelicsOffered", i(&G::RelicsOffered), "3"},
        {"RelicsDropEveryBossSpawns", i(&G::RelicsDropEveryBossSpawns), "3"},
        {"BossSpawnCounter", i(&G::BossSpawnCounter), "0"},
        {"RelicRerolls", i(&G::RelicRerolls), "0"},
        {"SuperBossEveryBossSpawns", i(&G::SuperBossEveryBossSpawns), "12"},
        {"TotalCarriagesDestroyed", i(&G::TotalCarriagesDestroyed), "0"},
        {"AllInCooldownSeconds", r(&G::AllInCooldownSeconds), Num(30)},
        {"AllInCooldownRemainingSeconds", r(&G::AllInCooldownRemainingSeconds), Num(G::DefaultAllInStartingCooldownSeconds)},
        {"SuperBossesKilled", i(&G::SuperBossesKilled), "0"},
        {"ChestPriceFraction", r(&G::ChestPriceFraction), Num(0)},
        {"ShopLevel", i(&G::ShopLevel), "1"},
        {"ChestPriceIncreaseFactor", i(&G::ChestPriceIncreaseFactor), "1"},
        {"BasicIncome", r(&G::BasicIncome), Num(0)},
        {"BasicIncomeIntervalSeconds", r(&G::BasicIncomeIntervalSeconds), Num(10)},
        {"BonusBossDamagePercent", r(&G::BonusBossDamagePercent), Num(0)},
        {"LootFairiesKilled", i(&G::LootFairiesKilled), "0"},
        {"AutoOpenRelicChests", [] { return std::to_string(G::AutoOpenRelicChests); }, "0"},
    };
}
} // namespace

// Works in two passes: the first shows that each name in the table reaches its field, the second
// that a new run restores each of them except the one overridden.
TEST_F(GameVarsTest, NewGameResetsEveryTableFieldAndKeepsTheCallersOverride) {
    // Dirty every field through the setters by name, then start a run with one override.
    GameVars::Defaults dirty;
    // The value 7 differs from each default in the table, even after conversion: the miss chance
    // is clamped to 0.99 and the bool becomes 1, while both defaults are 0.
    for (const TableRow& row : DefaultsTable()) dirty[row.name] = std::int64_t{7};
    GameVars::NewGame(dirty);
    // Without this check a misspelled name would go unnoticed, because its field would simply
    // still hold the default in the second pass.
    for (const TableRow& row : DefaultsTable()) EXPECT_NE(row.read(), row.expected) << row.name;

    // GoldCount is both reset and overridden here: the caller's 100 must win over the default 0.
    GameVars::NewGame({{"GoldCount", std::int64_t{100}}});
    for (const TableRow& row : DefaultsTable()) {
        const std::string expected = std::string(row.name) == "GoldCount" ? "100" : row.expected;
        EXPECT_EQ(row.read(), expected) << row.name;
    }
    // This price is not a table row, since it is derived: a new run computes it for zero opened
    // chests.
    EXPECT_EQ(GameVars::GoldRequiredToOpenChest, ChestPrice::CalculateChestPrice(N(0)));
}

// Covers statics that have no entry in the defaults and so need their own reset in NewGame.
TEST_F(GameVarsTest, NewGameResetsRunStateOutsideTheTable) {
    GameVars::TotalGoldCollected = N(50);
    GameVars::IsGoldMaxValue = true;
    GameVars::RelicCritChance = 0.3;
    GameVars::RelicCritDamage = 0.4;
    GameVars::ChestSkipCounter = 6;
    GameVars::BoonCritChance = 0.2;
    // Fills the cached total with 1 (gem value 1 plus bonus 0), so that the zero expected below
    // can come from the reset alone.
    GameVars::CalculateTotalGemValue();
    GameVars::NewGame();
    EXPECT_TRUE(GameVars::TotalGoldCollected.is_zero());
    EXPECT_FALSE(GameVars::IsGoldMaxValue);
    EXPECT_EQ(GameVars::RelicCritChance, 0.0);
    EXPECT_EQ(GameVars::RelicCritDamage, 0.0);
    EXPECT_TRUE(GameVars::GetCachedTotalGemValue().is_zero());
    // A second run in one process must not inherit the last run's skips.
    EXPECT_EQ(GameVars::ChestSkipCounter, 0);
    // Set by the run start, not by the reset.
    EXPECT_EQ(GameVars::BoonCritChance, 0.2);
}

// A bad entry is logged and skipped without stopping the others: the unknown name is dropped, the
// text leaves GameSpeed at 1.0, and the real 2.0 is still accepted for the integer Banishes.
TEST_F(GameVarsTest, NewGameLogsUnknownNamesAndNonNumbers) {
    LogCapture log;
    GameVars::NewGame({{"NoSuchField", std::int64_t{1}}, {"GameSpeed", std::string("fast")}, {"Banishes", 2.0}});
    EXPECT_EQ(log.Count("Invalid property passed as a GameVars default: NoSuchField"), 1);
    EXPECT_EQ(log.Count("GameSpeed"), 1);
    EXPECT_EQ(GameVars::GameSpeed, 1.0);
    EXPECT_EQ(GameVars::Banishes, 2);
}

// Each of the four ways to change the score sends the resulting total, not the gain. With scaling
// 1 the power-up adds 1000, so the totals run 40, 1040, 1050, 1052.
TEST_F(GameVarsTest, EveryScoreChangeSignalsTheNewScore) {
    std::vector<std::string> seen;
    auto c = Global::Signals().ScoreAdded.Connect([&](const LargeNumber& n) { seen.push_back(n.to_string()); });
    GameVars::SetScore(N(40));
    GameVars::AddScore(GameVars::AddScoreType::CollectPowerUp);
    GameVars::AddScoreInt(10);
    GameVars::AddScoreLargeNumber(N(2));
    EXPECT_EQ(seen, (std::vector<std::string>{"40", "1040", "1050", "1052"}));
    EXPECT_EQ(GameVars::GetScore().to_string(), "1052");
    // The handler holds a reference to the local vector, so it has to be disconnected before that
    // vector goes out of scope.
    c.Disconnect();
}

// Follows gold up to the cap and back down, with the cap lowered so that small sums reach it.
TEST_F(GameVarsTest, GoldStopsAtTheCapAndSpendingClearsTheFlag) {
    Global::SetGoldMaxExponent(2); // cap 999
    GameVars::AddGoldCount(500);
    EXPECT_EQ(GameVars::GoldCount, N(500));
    GameVars::AddGoldCountLargeNumber(N(600));
    // 500 + 600 would be 1100; the amount is cut to 999 and the flag goes up.
    EXPECT_EQ(GameVars::GoldCount, N(999));
    EXPECT_TRUE(GameVars::IsGoldMaxValue);
    GameVars::AddGoldCount(5);
    GameVars::AddGoldCountLargeNumber(N(7));
    EXPECT_EQ(GameVars::GoldCount, N(999));
    // The collected total counts what was offered, not what fitted under the cap: 500 + 600 + 5 +
    // 7 = 1112.
    EXPECT_EQ(GameVars::TotalGoldCollected, N(1112));
    GameVars::SubtractGoldCount(1);
    EXPECT_EQ(GameVars::GoldCount, N(998));
    // Spending a single coin is enough to drop the flag, since 998 is below the cap again.
    EXPECT_FALSE(GameVars::IsGoldMaxValue);
    // The cap itself stays whole after gold was clamped to a copy of it.
    EXPECT_EQ(Global::GoldMaxValue(), N(999));
}

// Paying 25 out of 10 leaves zero instead of a debt. With the cheat on, both ways of spending
// return without touching the 10 coins.
TEST_F(GameVarsTest, SpendingNeverGoesBelowZeroAndInfiniteMoneySpendsNothing) {
    GameVars::AddGoldCount(10);
    GameVars::SubtractGoldCountLargeNumber(N(25));
    EXPECT_TRUE(GameVars::GoldCount.is_zero());
    GameVars::AddGoldCount(10);
    Cheats::InfiniteMoney = true;
    GameVars::SubtractGoldCount(4);
    GameVars::SubtractGoldCountLargeNumber(N(4));
    EXPECT_EQ(GameVars::GoldCount, N(10));
}

TEST_F(GameVarsTest, ScoreGainsByEvent) {
    GameScene::Scaling = 2.5;
    GameScene::CarriageCountHarshnessMultiplier = 1.5;
    // Returns an owning pointer. In the cases below the temporary lives until the end of the full
    // expression, so the reference passed to AddScore is valid for the whole call.
    const auto creature = [](CreatureType type, CreatureSpawnType spawn = CreatureSpawnType::Default) {
        auto c = std::make_unique<Creature>();
        c->Type = type;
        c->SpawnType = spawn;
        return c;
    };
    struct Case {
        const char* what;
        std::function<void()> add;
        std::int64_t gain;
    };
    using T = GameVars::AddScoreType;
    TrainCarriage star3;
    star3.StarLevel = 3;
    // The lambdas capture the helper and the carriage by reference, so this list must not outlive
    // them. An Alt spawn is worth 5 even though its type is Weak, so the spawn type takes
    // precedence there.
    const std::vector<Case> cases = {
        {"weak 1 x 3.75", [&] { GameVars::AddScore(T::CreatureKilled, *creature(CreatureType::Weak)); }, 4},
        {"alt 5 x 3.75", [&] { GameVars::AddScore(T::CreatureKilled, *creature(CreatureType::Weak, CreatureSpawnType::Alt)); }, 19},
        {"strong 10 x 3.75", [&] { GameVars::AddScore(T::CreatureKilled, *creature(CreatureType::Strong)); }, 38},
        {"boss 50 x 3.75", [&] { GameVars::AddScore(T::CreatureKilled, *creature(CreatureType::Boss)); }, 188},
        {"special 1 x 3.75", [&] { GameVars::AddScore(T::CreatureKilled, *creature(CreatureType::Special)); }, 4},
        {"power-up 1000 x 2.5", [&] { GameVars::AddScore(T::CollectPowerUp); }, 2500},
        {"star 3: 3375 x 2.5", [&] { GameVars::AddScore(T::UpgradeCarriage, star3); }, 8438},
    };
    for (const Case& k : cases) {
        // Starting from zero makes the score equal to the gain of this one event.
        GameVars::SetScore(N(0));
        k.add();
        EXPECT_EQ(GameVars::GetScore(), N(k.gain)) << k.what;
    }
}

// Two edges of the score formula: a scaling below zero, and a star level whose gain is too large
// for an int.
TEST_F(GameVarsTest, NegativeScalingStillGainsForKillsAndHugeStarUpsDoNotWrap) {
    GameScene::Scaling = -2.0;
    Creature strong;
    strong.Type = CreatureType::Strong;
    GameVars::AddScore(GameVars::AddScoreType::CreatureKilled, strong);
    // 10 x -2.0 would take 20 points away; the kill must add 20 instead.
    EXPECT_EQ(GameVars::GetScore(), N(20));

    GameScene::Scaling = 1.0;
    GameVars::SetScore(N(0));
    TrainCarriage star20;
    star20.StarLevel = 20;
    GameVars::AddScore(GameVars::AddScoreType::UpgradeCarriage, star20);
    // Only the lower bound is checked. A gain that wrapped round in integer arithmetic could come
    // out negative or small and fail it.
    EXPECT_TRUE(GameVars::GetScore().is_greater_than(Global::IntMaxValueLargeNumber()));
}

// Both calls end in the same log message with the event's number. The second uses a valid event,
// but through the overload without a creature, so there is nothing to score.
TEST_F(GameVarsTest, UnknownScoreEventAddsNothing) {
    LogCapture log;
    GameVars::AddScore(static_cast<GameVars::AddScoreType>(9));
    GameVars::AddScore(GameVars::AddScoreType::CreatureKilled); // no creature given
    EXPECT_TRUE(GameVars::GetScore().is_zero());
    EXPECT_EQ(log.Count("Invalid AddScore event: 9"), 1);
    EXPECT_EQ(log.Count("Invalid AddScore event: 2"), 1);
}

// Skips collect in a counter, and each time it reaches the interval the game acts as if chests had
// been opened, which raises the price. On Normal the interval is 10, so nine skips leave the price
// count alone and the tenth moves it.
TEST_F(GameVarsTest, SkippedChestsCountByDifficulty) {
    GameVars::ChestPriceIncreaseFactor = 3;
    GameVars::IncreaseOpenedChestsEverySkippedChests =
        GameVars::GetChestSkipPricePenaltyByDifficulty(Global::Difficulty::Normal);
    for (int i = 0; i < 9; ++i) GameVars::SkipChest();
    EXPECT_TRUE(GameVars::ChestsOpened.is_zero());
    EXPECT_EQ(GameVars::ChestSkipCounter, 9);
    GameVars::SkipChest();
    // The price increase factor of 3 weighs both counts: one full interval adds 3 opened chests,
    // and ten skips add 30 skipped ones. The counter itself counts plain skips.
    EXPECT_EQ(GameVars::ChestsOpened, N(3));
    EXPECT_EQ(GameVars::ChestSkipCounter, 0);
    EXPECT_EQ(GameVars::ChestsSkipped, N(30));
    // The price must be recomputed as part of the skip, for the new count of 3 and rounded to a
    // tidy number.
    EXPECT_EQ(GameVars::GoldRequiredToOpenChest, NumberFormat::RoundToNearestLargeNumber(ChestPrice::CalculateChestPrice(N(3))));

    // A bulk skip of 25 with 7 already counted: 3 chests, 2 left over.
    GameVars::NewGame();
    // The new run put the factor back to 1 but kept the interval of 10. So 7 + 25 = 32 gives three
    // full intervals and a remainder of 2.
    GameVars::ChestSkipCounter = 7;
    GameVars::SkipChest(N(25));
    EXPECT_EQ(GameVars::ChestsOpened, N(3));
    EXPECT_EQ(GameVars::ChestSkipCounter, 2);
}

// The interval for Easy is 0, which means no penalty: even a bulk skip returns the present price
// and leaves both counts at zero.
TEST_F(GameVarsTest, SkippingOnEasyChangesNothing) {
    GameVars::IncreaseOpenedChestsEverySkippedChests = GameVars::GetChestSkipPricePenaltyByDifficulty(Global::Difficulty::Easy);
    const LargeNumber price = GameVars::GoldRequiredToOpenChest;
    EXPECT_EQ(GameVars::SkipChest(N(50)), price);
    EXPECT_TRUE(GameVars::ChestsSkipped.is_zero());
    EXPECT_TRUE(GameVars::ChestsOpened.is_zero());
}

// Pins the switch from rounded to exact prices at its edge: a count of 1000 is still rounded, 1001
// is not.
TEST_F(GameVarsTest, ChestPriceIsTidyUpToAThousandChestsAndExactAbove) {
    // A factor that makes untidy raw prices.
    const double factor = 0.77;
    GameVars::ChestsOpened = N(99);
    const LargeNumber rawAt100 = ChestPrice::CalculateChestPrice(N(100)).multiply_percent(factor);
    // If the raw price were already tidy, rounded and exact results would be equal and the test
    // would prove nothing, hence a fatal check.
    ASSERT_NE(NumberFormat::RoundToNearestLargeNumber(rawAt100), rawAt100);
    EXPECT_EQ(GameVars::AddOpenedChest(N(1), factor), NumberFormat::RoundToNearestLargeNumber(rawAt100));

    GameVars::ChestsOpened = N(999);
    const LargeNumber rawAt1000 = ChestPrice::CalculateChestPrice(N(1000)).multiply_percent(factor);
    EXPECT_EQ(GameVars::AddOpenedChest(N(1), factor), NumberFormat::RoundToNearestLargeNumber(rawAt1000));

    // The call above left the count at 1000, so adding one more chest reaches 1001 without setting
    // the field again.
    const LargeNumber rawAt1001 = ChestPrice::CalculateChestPrice(N(1001)).multiply_percent(factor);
    ASSERT_NE(NumberFormat::RoundToNearestLargeNumber(rawAt1001), rawAt1001);
    EXPECT_EQ(GameVars::AddOpenedChest(N(1), factor), rawAt1001);
    // The price is both returned and stored, and the two must agree.
    EXPECT_EQ(GameVars::GoldRequiredToOpenChest, rawAt1001);
}

// The argument selects the all-in price: with false the factor stays 1.0 whatever discounts are
// active. With true the discounts are summed and taken from 1, not multiplied together.
TEST_F(GameVarsTest, AllInPriceFactorSubtractsDiscountsAndStaysAboveZero) {
    EXPECT_DOUBLE_EQ(GameVars::CalculateChestPriceMod(false), 1.0);
    BoonDb::Get<CheaperAllinBoon>().Level = 3; // 0.09
    // A relic's value counts only while the run holds it.
    EXPECT_NEAR(GameVars::CalculateChestPriceMod(true), 0.91, 1e-12);
    HeldRelics relics;
    // Fatal checks, since the casts and writes below need both relics to be present in the bar.
    ASSERT_TRUE(relics.Hold(RiskManagementRelic::Key));
    ASSERT_TRUE(relics.Hold(HalfwayInRelic::Key));
    auto* risk = dynamic_cast<RiskManagementRelic*>(relics.bar.GetRelicByKey(RiskManagementRelic::Key));
    auto* halfway = dynamic_cast<HalfwayInRelic*>(relics.bar.GetRelicByKey(HalfwayInRelic::Key));
    ASSERT_NE(risk, nullptr);
    ASSERT_NE(halfway, nullptr);
    risk->ChestPriceReduction = 0.2;
    halfway->CurrentPercent = 0.3;
    EXPECT_DOUBLE_EQ(GameVars::CalculateChestPriceMod(false), 1.0);
    // 1 - 0.09 - 0.2 - 0.3 = 0.41. Multiplying the discounts would give about 0.51 instead.
    EXPECT_NEAR(GameVars::CalculateChestPriceMod(true), 0.41, 1e-12);
    halfway->CurrentPercent = 5.0;
    // A reduction of 500 percent would make the price negative; the factor stops at 0.01, so an
    // all-in chest still costs something.
    EXPECT_DOUBLE_EQ(GameVars::CalculateChestPriceMod(true), 0.01);
}

// The number is how many skips count as an opened chest, so a smaller one is harsher and 0
// switches the penalty off. A value outside the enum falls back to 1, where each skip counts.
TEST_F(GameVarsTest, SkipPenaltyByDifficulty) {
    using D = Global::Difficulty;
    const std::vector<std::pair<D, std::int64_t>> cases = {
        {D::Easy, 0}, {D::Normal, 10}, {D::Hard, 7}, {D::Insane, 5}, {D::Impossible, 2}, {static_cast<D>(17), 1}};
    for (const auto& [d, n] : cases) EXPECT_EQ(GameVars::GetChestSkipPricePenaltyByDifficulty(d), n) << static_cast<int>(d);
}

// The limits are 0 and 0.99, so enemies keep at least a one percent chance to hit.
TEST_F(GameVarsTest, MissChanceIsClampedOnEveryAssignment) {
    for (const auto& [in, out] : std::vector<std::pair<double, double>>{{1.5, 0.99}, {-0.5, 0.0}, {0.25, 0.25}}) {
        GameVars::SetCorePercentChanceForEnemiesToMiss(in);
        EXPECT_DOUBLE_EQ(GameVars::GetCorePercentChanceForEnemiesToMiss(), out) << in;
    }
    // A default passed by name has to go through the same clamp as the setter: 3.0 is stored as
    // 0.99.
    GameVars::NewGame({{"CorePercentChanceForEnemiesToMiss", 3.0}});
    EXPECT_DOUBLE_EQ(GameVars::GetCorePercentChanceForEnemiesToMiss(), 0.99);
}

// Sets each share to a different value, so a share left out or counted twice changes the sum.
TEST_F(GameVarsTest, TotalsAddEveryShare) {
    GameVars::GemValue = N(7);
    GameVars::BonusGemValue = N(8);
    EXPECT_EQ(GameVars::TotalGemValue(), N(15));
    PowerUps::GemValueBonusPercent = 1.0;
    // The bonus is a fraction of the base sum: 1.0 adds another 15 to the 15.
    EXPECT_EQ(GameVars::TotalGemValue(), N(30));
    PowerUps::GemValueBonusPercent = 0.5;
    EXPECT_EQ(GameVars::TotalGemValue(), N(22)); // 15 + 7 (7.5 truncated)
    // The cache changes only when it is computed.
    EXPECT_TRUE(GameVars::GetCachedTotalGemValue().is_zero());
    EXPECT_EQ(GameVars::CalculateTotalGemValue(), N(22));
    EXPECT_EQ(GameVars::GetCachedTotalGemValue(), N(22));

    GameVars::Miners = N(2);
    GameVars::OtherMiners = N(3);
    EXPECT_EQ(GameVars::TotalMiners(), N(5));
    GameVars::RelicCritChance = 0.1;
    GameVars::BoonCritChance = 0.2;
    GameVars::BonusCriticalStrikeChance = 0.3;
    PowerUps::BonusCritChance = 0.4;
    EXPECT_NEAR(GameVars::TotalCritChance(), 1.0, 1e-12);
    GameVars::RelicCritDamage = 0.5;
    GameVars::BoonCritDamage = 0.25;
    PowerUps::CarriageCritDamageBonusPercent = 0.125;
    // 1.5 is the default critical hit factor; the shares add 0.5 + 0.25 + 0.125 = 0.875 on top.
    EXPECT_NEAR(GameVars::TotalCritDamage(), 1.5 + 0.875, 1e-12);
}

// ---- the save block ----

namespace {
// Sets every saved field to a value far from its default, at the ends of its encoding.
void SetExtremes() {
    using G = GameVars;
    const std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    const std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    // Reals take four bytes in the block, so the float limits, not those of double, are the
    // largest values that can survive saving.
    const double big = std::numeric_limits<float>::max();
    Global::SessionId = lo;
    G::GameSpeed = big;
    G::CriticalHitBonusFactor = -big;
    G::BonusCriticalStrikeChance = std::numeric_limits<float>::denorm_min();
    // Small counts are stored in one byte, so 255 is the top of their range and 0 the bottom.
    G::BaseGoldRequiredToOpenChest = 255;
    G::StartingGoldRequiredToOpenChest = 0;
    G::GoldRequiredIncreaseFactor = -0.5;
    G::ChestsOpened = Digits("1" + std::string(300, '0'));
    G::ChestsSkipped = Digits("-123456789012345678901234567890");
    G::ChestSkipPenaltyFactor = 0.125;
    G::IncreaseOpenedChestsEverySkippedChests = 255;
    G::ChestSkipCounter = 254;
    G::GemValue = Digits(std::string(120, '9'));
    // Three times the lowest 64-bit value no longer fits in 64 bits, so this covers a negative
    // number that has to be saved as a large one.
    G::BonusGemValue = N(lo).multiply_int(3);
    G::SetScore(Digits("98765432109876543210"));
    // A 5 followed by 99 zeros has 100 digits and still lies below the default cap of 100 nines.
    G::GoldCount = Digits("5" + std::string(99, '0'));
    G::FreeRolls = N(0);
    G::Banishes = 255;
    G::CreaturesKilled = hi;
    G::BaseDamage = 1.0e30;
    G::BonusPercentTrainSpeed = -1.0e-30;
    G::BonusPercentTrainDamage = 2.5;
    G::BonusPercentTrainAttackSpeed = 3.5;
    G::BonusPercentTrainKnockback = 4.5;
    G::CoreBonusMaxHealth = 5.5;
    G::CoreBonusHealthRegeneration = 6.5;
    G::Miners = N(hi).multiply_int(hi);
    G::OtherMiners = N(-1);
    G::ElapsedTimeSeconds = 16777216.0;
    G::ChestPriceExponent = 7.25;
    G::MaxChestPriceExponent = 8.25;
    G::IncreaseChestPriceExponentEveryChests = 1;
    G::IncreaseChestPriceExponentAmount = 0.75;
    G::NumberOfCardsInRollDialog = 200;
    G::PowerUpBonusSpawnFrequency = 9.5;
    G::PowerUpBonusDuration = 10.5;
    G::PowerUpBonusPercentDuration = 11.5;
    // Set through the clamping setter, so the value has to lie between 0 and 0.99 to arrive
    // unchanged.
    G::SetCorePercentChanceForEnemiesToMiss(0.5);
    G::PityChance = 0.0625;
    G::DifficultyLevel = Global::Difficulty::Impossible;
    G::RelicsOffered = 9;
    G::RelicsDropEveryBossSpawns = 11;
    G::BossSpawnCounter = lo + 1;
    G::RelicRerolls = 255;
    G::SuperBossEveryBossSpawns = 13;
    G::TotalCarriagesDestroyed = -1;
    G::AllInCooldownSeconds = 12.5;
    G::AllInCooldownRemainingSeconds = 13.5;
    G::SuperBossesKilled = hi - 1;
    G::ChestPriceFraction = 14.5;
    G::ShopLevel = 250;
    G::ChestPriceIncreaseFactor = std::numeric_limits<std::uint32_t>::max();
    G::BasicIncome = 15.5;
    G::BasicIncomeIntervalSeconds = 16.5;
    G::BonusBossDamagePercent = 17.5;
    G::TotalGoldCollected = Digits(std::string(200, '7'));
    G::BoonCritChance = 18.5;
    G::BoonCritDamage = 19.5;
    G::GoldRequiredToOpenChest = Digits("31415926535897932384626433832795");
    G::LootFairiesKilled = hi;
    G::AutoOpenRelicChests = true;
}

// Gives the bytes of the current state, so two states can be compared as a whole without naming
// each field.
std::vector<std::uint8_t> SavedBlock() {
    Engine::BinaryWriter w;
    GameVars::SaveState(w);
    return w.GetBuffer();
}
} // namespace

// Save, wipe, load, save again. Comparing bytes avoids float rounding trouble: 1.0e30 is narrowed
// on the first save, and the narrowed value then saves to the same bytes.
TEST_F(GameVarsTest, BlockRoundTripsEveryFieldAtItsExtremes) {
    SetExtremes();
    const std::vector<std::uint8_t> saved = SavedBlock();
    const std::int64_t sessionBefore = Global::SessionId;

    GameVars::NewGame();
    Global::SessionId = 3;
    // A new run keeps the interval and the boon crit chance. Left alone they would still match the
    // saved block, and a load that skipped them would pass.
    GameVars::IncreaseOpenedChestsEverySkippedChests = 0;
    GameVars::BoonCritChance = 0.0;
    GameVars::BoonCritDamage = 0.0;
    // Shows that the wipe really changed the state; otherwise a load that did nothing would
    // succeed.
    ASSERT_NE(SavedBlock(), saved);

    Engine::BinaryReader r(saved);
    ASSERT_EQ(GameVars::LoadState(r, 8), ErrorCode::Ok);
    // The reader must stop exactly at the end of the block, since leftover or extra bytes would
    // shift whatever follows it.
    EXPECT_EQ(r.GetPosition(), saved.size());
    EXPECT_EQ(Global::SessionId, sessionBefore);
    // Every field came back: saving again gives the very same bytes.
    EXPECT_EQ(SavedBlock(), saved);
    EXPECT_EQ(GameVars::Miners.to_string(), N(std::numeric_limits<std::int64_t>::max()).multiply_int(std::numeric_limits<std::int64_t>::max()).to_string());
    EXPECT_EQ(GameVars::CreaturesKilled, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(GameVars::TotalCarriagesDestroyed, -1);
    EXPECT_EQ(GameVars::ChestPriceIncreaseFactor, std::numeric_limits<std::uint32_t>::max());
    // The fixture's reset does not touch the session id, so this test puts it out of the way
    // itself.
    Global::SessionId = -1;
}

// Some values are not taken from the block but settled after it: the gem cache becomes 4 + 6 = 10,
// the cap flag follows from comparing gold with the cap, and the relic shares go back to zero.
TEST_F(GameVarsTest, LoadingRecomputesTheGemCacheAndTheCapFlagAndDropsRelicShares) {
    Global::SetGoldMaxExponent(3);
    GameVars::GemValue = N(4);
    GameVars::BonusGemValue = N(6);
    GameVars::GoldCount = Global::GoldMaxValue();
    const std::vector<std::uint8_t> saved = SavedBlock();
    GameVars::NewGame();
    // Set after the new run, so the zeros expected below must come from the load.
    GameVars::RelicCritChance = 0.5;
    GameVars::RelicCritDamage = 0.5;
    Engine::BinaryReader r(saved);
    ASSERT_EQ(GameVars::LoadState(r, 8), ErrorCode::Ok);
    EXPECT_EQ(GameVars::GetCachedTotalGemValue(), N(10));
    EXPECT_TRUE(GameVars::IsGoldMaxValue);
    EXPECT_EQ(GameVars::RelicCritChance, 0.0);
    EXPECT_EQ(GameVars::RelicCritDamage, 0.0);
}

// Values that do not fit their field are clamped on saving, not wrapped: 300 in one byte would
// otherwise become 44. The factor and the banishes log this, the relic rerolls do not.
TEST_F(GameVarsTest, OutOfRangeSmallFieldsAreSavedAtTheNearestEnd) {
    LogCapture log;
    GameVars::RelicRerolls = 300;
    GameVars::ChestPriceIncreaseFactor = std::int64_t{1} << 40;
    GameVars::Banishes = -4;
    const std::vector<std::uint8_t> saved = SavedBlock();
    EXPECT_EQ(log.Count("ChestPriceIncreaseFactor"), 1);
    EXPECT_EQ(log.Count("Banishes"), 1);
    EXPECT_EQ(log.Count("RelicRerolls"), 0);
    Engine::BinaryReader r(saved);
    ASSERT_EQ(GameVars::LoadState(r, 8), ErrorCode::Ok);
    EXPECT_EQ(GameVars::RelicRerolls, 255);
    EXPECT_EQ(GameVars::ChestPriceIncreaseFactor, std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(GameVars::Banishes, 0);
}

// A load that fails must leave the running game as it was. Gold is the witness: the block holds
// 1234 and the game 77, so fields assigned while still reading would show.
TEST_F(GameVarsTest, DamagedBlocksChangeNothing) {
    GameVars::GoldCount = N(1234);
    std::vector<std::uint8_t> saved = SavedBlock();
    GameVars::NewGame();
    GameVars::GoldCount = N(77);

    // Cut short: every length of the block but the whole.
    for (std::size_t cut = 0; cut < saved.size(); cut += 7) {
        Engine::BinaryReader r(std::vector<std::uint8_t>(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_EQ(GameVars::LoadState(r, 8), ErrorCode::InvalidData) << cut;
        EXPECT_EQ(GameVars::GoldCount, N(77)) << cut;
    }

    // A number whose text holds a letter.
    OldRunSaveWriter fixture(8);
    StoredVars vars;
    vars.GemValue = "12x4";
    fixture.Variables(vars);
    // Two bytes stand in front of the block in the fixture's content; LoadState expects to start
    // after them.
    std::vector<std::uint8_t> bad(fixture.Content().begin() + 2, fixture.Content().end());
    LogCapture log;
    Engine::BinaryReader r(bad);
    EXPECT_EQ(GameVars::LoadState(r, 8), ErrorCode::InvalidData);
    EXPECT_EQ(GameVars::GoldCount, N(77));
    // The log has to quote the faulty text, so that a damaged save can be traced to its value.
    EXPECT_EQ(log.Count("12x4"), 1);

    // A text length far beyond the rest of the block.
    std::vector<std::uint8_t> huge = saved;
    const std::size_t chestsOpenedLength = 8 + 4 * 3 + 2 + 4; // session, 3 reals, 2 bytes, a real
    // The offset adds up to 26, where the length of the first text begins. Its fourth byte is the
    // highest when read low byte first, so the length claims over two billion bytes. It must be
    // refused instead of being read or allocated.
    huge[chestsOpenedLength + 3] = 0x7f;
    Engine::BinaryReader h(huge);
    EXPECT_EQ(GameVars::LoadState(h, 8), ErrorCode::InvalidData);
    EXPECT_EQ(GameVars::GoldCount, N(77));
}

// The block grew over the versions: the two skip fields are read from version 2, the loot fairy
// count from 5 and the auto-open flag from 7. The versions on both sides of each gate are tried,
// and 12 reads like 8.
TEST_F(GameVarsTest, OlderBlocksReadWithTheirGates) {
    StoredVars stored;
    stored.ChestsOpened = "41";
    stored.ChestsSkipped = "42";
    stored.FreeRolls = "43";
    stored.IncreaseOpenedChestsEverySkippedChests = 7;
    stored.ChestSkipCounter = 5;
    stored.GoldCount = "900";
    stored.LootFairiesKilled = 6;
    stored.AutoOpenRelicChests = true;
    stored.GoldRequiredToOpenChest = "321";

    struct Case {
        std::uint16_t version;
        // Whether a block of this version holds the field, and so whether the stored or the preset
        // value is expected after loading.
        bool skipBytes, lootFairies, autoOpen;
    };
    for (const Case& k : {Case{1, false, false, false}, Case{2, true, false, false}, Case{4, true, false, false},
                          Case{5, true, true, false}, Case{6, true, true, false}, Case{7, true, true, true},
                          Case{8, true, true, true}, Case{12, true, true, true}}) {
        GameVars::NewGame();
        // Values the older files do not hold must be kept.
        GameVars::IncreaseOpenedChestsEverySkippedChests = 10;
        GameVars::ChestSkipCounter = 3;
        GameVars::LootFairiesKilled = 99;
        GameVars::AutoOpenRelicChests = false;

        OldRunSaveWriter fixture(k.version);
        fixture.Variables(stored);
        Engine::BinaryReader r(std::vector<std::uint8_t>(fixture.Content().begin() + 2, fixture.Content().end()));
        ASSERT_EQ(GameVars::LoadState(r, k.version), ErrorCode::Ok) << k.version;
        // A gate set at the wrong version would leave bytes over or run past the end, even where
        // the values happen to look right.
        EXPECT_TRUE(r.IsEof()) << k.version;
        EXPECT_EQ(GameVars::ChestsOpened, N(41)) << k.version;
        EXPECT_EQ(GameVars::ChestsSkipped, N(42)) << k.version;
        EXPECT_EQ(GameVars::FreeRolls, N(43)) << k.version;
        EXPECT_EQ(GameVars::GoldCount, N(900)) << k.version;
        EXPECT_EQ(GameVars::GoldRequiredToOpenChest, N(321)) << k.version;
        EXPECT_EQ(GameVars::IncreaseOpenedChestsEverySkippedChests, k.skipBytes ? 7 : 10) << k.version;
        EXPECT_EQ(GameVars::ChestSkipCounter, k.skipBytes ? 5 : 3) << k.version;
        EXPECT_EQ(GameVars::LootFairiesKilled, k.lootFairies ? 6 : 99) << k.version;
        EXPECT_EQ(GameVars::AutoOpenRelicChests, k.autoOpen) << k.version;
    }
}
