// The money makers: the economic unit's block and multiplier, income gems (value, interval,
// train speed, piggy bank) and investment payouts (share, clamp, caps with the gem-value
// upgrade and their extension past the tables, the payout clock, the catalogue record).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "Engine/Core/Random.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/Carriages/Income.h"
#include "GameObjects/Train/Carriages/Investment.h"
#include "GameObjects/Train/EconomicCarriage.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameVars.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Upgrades/Custom/GemValueUpgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/QuietFieldMatchTest.h"

// Readable large numbers in failure messages.
inline void PrintTo(const LargeNumber& number, std::ostream* os) { *os << number.to_string(); }

namespace {

// One anchor in the field for every placement; tests that place several carriages add offsets to
// it.
const Engine::Vector2 Origin{3000.0f, 3000.0f};
LargeNumber Big(std::int64_t value) { return LargeNumber::from_int(value); }
LargeNumber Text(const char* digits) { return LargeNumber::from_string(digits); }

// From star 2 on, the multiplier is 1.5 to the power of star - 2, so star 4 gives 1.5 x 1.5 =
// 2.25. Stars 0 and 1 both give 0. The compared values are exact in binary, which is why plain
// equality works here.
TEST(EconomicCarriageTest, MultiplierByStarLevel) {
    EXPECT_EQ(EconomicCarriage::GetDefaultMultiplier(0), 0.0);
    EXPECT_EQ(EconomicCarriage::GetDefaultMultiplier(1), 0.0);
    EXPECT_EQ(EconomicCarriage::GetDefaultMultiplier(2), 1.0);
    EXPECT_EQ(EconomicCarriage::GetDefaultMultiplier(3), 1.5);
    EXPECT_EQ(EconomicCarriage::GetDefaultMultiplier(4), 2.25);
}

TEST(EconomicCarriageTest, TheBlockKeepsMoneyBeyond64BitsAndRefusesANonNumber) {
    Income saved;
    // Thirty digits, far above the 64-bit limit of about 9.2e18, so a round trip through an
    // integer or a double would lose digits.
    const LargeNumber huge = Text("123456789012345678901234567890");
    saved.SetMoneyGenerated(huge);
    Engine::BinaryWriter out;
    ASSERT_EQ(saved.SaveState(out), Engine::ErrorCode::Ok);
    Income loaded;
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(loaded.LoadState(in, 8), Engine::ErrorCode::Ok);
    EXPECT_EQ(loaded.MoneyGenerated(), huge);

    Engine::BinaryWriter bad;
    // The text begins like a number, so a parser that stopped at the x would let 12 through; the
    // whole load has to fail instead.
    bad.WriteString("12x4");
    Income refused;
    // A nonzero amount is set first so that a failed load which cleared or half-wrote the field
    // would show up.
    refused.SetMoneyGenerated(Big(7));
    Engine::BinaryReader damaged(bad.GetBuffer());
    EXPECT_EQ(refused.LoadState(damaged, 8), Engine::ErrorCode::InvalidData);
    EXPECT_EQ(refused.MoneyGenerated(), Big(7));
}

TEST(InvestmentCapsTest, TablesThenTheExtension) {
    LargeNumber low, high;
    Investment::InterestCaps(1, low, high);
    EXPECT_EQ(low, Big(10000));
    EXPECT_EQ(high, Big(2500000));
    // At star 13 the high cap is already the largest 64-bit integer, so anything past it can only
    // be expressed as a LargeNumber.
    Investment::InterestCaps(13, low, high);
    EXPECT_EQ(high, Big(INT64_MAX));
    Investment::InterestCaps(14, low, high);
    // The low cap here is 1.5e16 x k, with k = 26570752; the high cap below scales by the same k.
    EXPECT_EQ(low, Text("398561280000000000000000")); // k = 4096 x 6487
    EXPECT_EQ(high, Big(INT64_MAX).multiply_int(10).multiply_int(26570752));
    Investment::InterestCaps(15, low, high);
    EXPECT_EQ(low, Text("7126671360000000000000000"));
}

class MoneyCarriagesTest : public QuietFieldMatchTest {
protected:
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        Engine::RandomGenerator::Global().SetSeed(61);
        SetGemValue(10);
    }
    // The upgrade and the gold are globals that outlive the match, so they are put back here or
    // the next test would start with this one's values. The gem value needs no such step, as SetUp
    // writes it each time.
    void TearDown() override {
        Upgrades::GemValue().Reset();
        GameVars::GoldCount = LargeNumber();
        QuietFieldMatchTest::TearDown();
    }
    // Zeroing the bonus makes the total equal to the given value. The recalculation has to come
    // last, since income reads the cached total and not the two parts.
    static void SetGemValue(std::int64_t value) {
        GameVars::GemValue = Big(value);
        GameVars::BonusGemValue = LargeNumber();
        GameVars::CalculateTotalGemValue();
    }
    // Null means either that the placement failed or that the unit is of another class, so callers
    // assert on the result before using it.
    template <class T>
    T* Place(const std::string& key, std::int64_t star, Engine::Vector2 at = Origin) {
        TrainCarriage* carriage = match->PlaceCarriage(key, star, at);
        return carriage ? dynamic_cast<T*>(carriage->TopNode()) : nullptr;
    }
};

// Star 1 pays the plain gem value even though its multiplier is 0. Stars 2 and 3 follow their
// multipliers: 30 x 1.0 = 30 and 30 x 1.5 = 45 at a gem value of 10.
TEST_F(MoneyCarriagesTest, IncomeDropsItsFirstGemAtOnceThenOnItsInterval) {
    ASSERT_EQ(GameVars::GetCachedTotalGemValue(), Big(10));
    struct Row {
        std::int64_t star;
        std::int64_t value;
        double interval;
    };
    for (const Row row : {Row{1, 10, 5.0}, Row{2, 30, 2.0}, Row{3, 45, 1.0}}) {
        SCOPED_TRACE(row.star);
        // Carriages from earlier rows stay in the match, so each star gets its own spot 500 apart,
        // and the checks read only this carriage's counters.
        auto* income = Place<Income>("income", row.star, Origin + Engine::Vector2{0.0f, 500.0f * row.star});
        ASSERT_NE(income, nullptr);
        match->Step();
        EXPECT_EQ(income->NumGemsGenerated, 1);
        EXPECT_EQ(income->MoneyGenerated(), Big(row.value));
        // The two runs bracket the interval: at star 2 the count is checked about 1.9 s and 2.1 s
        // after the first gem, before and after the 2.0 s mark.
        match->RunFor(row.interval - 0.1);
        EXPECT_EQ(income->NumGemsGenerated, 1);
        match->RunFor(0.2);
        EXPECT_EQ(income->NumGemsGenerated, 2);
        EXPECT_EQ(income->MoneyGenerated(), Big(2 * row.value));
    }
}

TEST_F(MoneyCarriagesTest, TrainSpeedAndThePiggyBankRaiseIncomeGems) {
    // At 1000 the 7.5% of the piggy bank is a whole 75; at the default of 10 it would be a
    // fraction of a coin.
    SetGemValue(1000);
    auto* income = Place<Income>("income", 1);
    ASSERT_NE(income, nullptr);
    // Takes the immediate first gem out of the way, so each window below holds only gems dropped
    // by the interval.
    match->Step();
    struct Row {
        double speed;
        bool piggy;
        std::int64_t gem;
    };
    // Speed 150 pays 1.5 times, while 60 pays the same as 100, so a slow train costs nothing. The
    // relic row comes last because the relic stays held, and its speed of 100 leaves the 1075 to
    // the relic alone.
    for (const Row row : {Row{150.0, false, 1500}, Row{100.0, false, 1000}, Row{60.0, false, 1000}, Row{100.0, true, 1075}}) {
        SCOPED_TRACE(row.speed);
        if (row.piggy) {
            ASSERT_TRUE(scene->relic_manager->AddRelic("piggy_bank", "income"));
        }
        income->OnTrainSpeedChanged(row.speed);
        const LargeNumber before = income->MoneyGenerated();
        // Each window overruns the 5 s interval by 0.05 s. After four rows that adds up to 0.2 s,
        // still too little for a second gem to slip into a window.
        match->RunFor(5.05);
        EXPECT_EQ(income->MoneyGenerated().subtract(before).to_string(), std::to_string(row.gem));
    }
}

TEST_F(MoneyCarriagesTest, InvestmentPaysItsShareClampedToOneAndTheCap) {
    auto* investment = Place<Investment>("investment", 1);
    ASSERT_NE(investment, nullptr);
    struct Row {
        const char* gold;
        std::int64_t pays;
    };
    // At a share of 0.5%, 1000 gold pays 5, no gold is lifted from 0 to 1, and 1e11 gold would pay
    // 500 million but stops at the low cap of 10000.
    for (const Row row : {Row{"1000", 5}, Row{"0", 1}, Row{"100000000000", 10000}}) {
        SCOPED_TRACE(row.gold);
        GameVars::GoldCount = Text(row.gold);
        EXPECT_EQ(investment->CalculateGemValue(), Big(row.pays));
    }
    // The gold still holds the last row's amount, so the base is the capped 10000 and the relic
    // makes it 10000 x 1.075 = 10750.
    ASSERT_TRUE(scene->relic_manager->AddRelic("piggy_bank", "investment"));
    EXPECT_EQ(investment->CalculateGemValue().to_string(), "10750"); // the piggy bank lifts it past the cap
}

// Unlike income, nothing is paid on placement. Each payout here is worth the minimum of 1, so the
// total also counts the payouts; it is read at 9.9, 10.1, 19.8 and 20.0 s of running time.
TEST_F(MoneyCarriagesTest, ThePayoutClockDropsTimeBeyondTenSeconds) {
    auto* investment = Place<Investment>("investment", 1);
    ASSERT_NE(investment, nullptr);
    match->RunFor(9.9);
    EXPECT_TRUE(investment->MoneyGenerated().is_zero());
    match->RunFor(0.2);
    EXPECT_EQ(investment->MoneyGenerated(), Big(1));
    match->RunFor(9.7);
    EXPECT_EQ(investment->MoneyGenerated(), Big(1));
    match->RunFor(0.2);
    EXPECT_EQ(investment->MoneyGenerated(), Big(2));
}

TEST_F(MoneyCarriagesTest, SharesAndTheirPanelRows) {
    struct Row {
        std::int64_t star;
        double share;
        const char* shown;
    };
    // The share grows by 0.0158 a star: 0.005, 0.0208, 0.0366.
    for (const Row row : {Row{1, 0.005, "0.5%"}, Row{2, 0.0208, "2.08%"}, Row{3, 0.0366, "3.66%"}}) {
        SCOPED_TRACE(row.star);
        auto* investment = Place<Investment>("investment", row.star, Origin + Engine::Vector2{0.0f, 500.0f * row.star});
        ASSERT_NE(investment, nullptr);
        EXPECT_NEAR(investment->GetPercentGoldGenerated(), row.share, 1e-12);
        const CustomDataFields rows = investment->GetCustomDataFields();
        // Stops the test before the indexing below could read past the end.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].first, "CAP");
        EXPECT_EQ(rows[1].first, "GOLD_PERCENT");
        // The share is stored as ready-made text; std::get throws if the row holds another type.
        EXPECT_EQ(std::get<std::string>(rows[1].second), row.shown);
    }
}

TEST_F(MoneyCarriagesTest, TheCapFollowsTheGemValueUpgradeAlsoInRecords) {
    struct Row {
        int level;
        std::int64_t cap;
    };
    // With the upgrade the cap moves in a straight line from 10000 to 2500000 over 100 levels;
    // level 50 gives 10000 + 2490000 / 2 = 1255000.
    for (const Row row : {Row{0, 10000}, Row{50, 1255000}, Row{100, 2500000}}) {
        SCOPED_TRACE(row.level);
        // Each row climbs from level zero; otherwise the row for 100 would start at 50.
        Upgrades::GemValue().Reset();
        for (int i = 0; i < row.level; ++i) ASSERT_TRUE(Upgrades::GemValue().IncreaseLevel());
        ASSERT_EQ(Upgrades::GemValue().Level(), row.level);
        const CarriageDetails details = CarriageDetails::FromKey("investment", 1);
        // The record holds six times the cap of one payout, so level 0 shows 60000.
        EXPECT_EQ(details.MoneyGenerationCap.to_string(), std::to_string(6 * row.cap));
    }
    // Back to level zero, where the star 2 figure is 6 x 250000.
    Upgrades::GemValue().Reset();
    const CarriageDetails two = CarriageDetails::FromKey("investment", 2);
    EXPECT_EQ(two.MoneyGenerationCap, Big(1500000));
    EXPECT_NEAR(two.GoldPercentGenerated, 0.0208, 1e-12);
    const CarriageDetails income = CarriageDetails::FromKey("income", 1);
    // The record counts as a money maker although its amount is zero, so the kind cannot be told
    // from the amount.
    EXPECT_TRUE(income.GeneratesMoney());
    EXPECT_TRUE(income.MoneyGenerated.is_zero());
    EXPECT_EQ(income.Damage, 0.0);
}

} // namespace
