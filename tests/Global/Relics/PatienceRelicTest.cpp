// The patience relic in a relic world of its own (a bar in a tree, stepped at 60 frames per
// second): the wait, banking, the ten-minute rate, the projection, cash-outs and what blocks
// them, overflow, and its save record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Global/Relics/PatienceRelic.h"
#include "Global/Relics/RelicTestSupport.h"
#include "Global/Sounds.h"
#include "Global/Upgrades/Upgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/HeldRelics.h"

namespace {

LargeNumber N(std::int64_t v) { return LargeNumber::from_int(v); }

// Runs the real relic in a small world and reads its public fields. Frames lets it wait and bank,
// while BankFrom skips the 30 s wait by setting the state directly.
class PatienceRelicTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameVars::NewGame();
        // Set before the relic exists: this price becomes the base of the interest when banking
        // starts.
        GameVars::GoldRequiredToOpenChest = N(1000);
        // The sink captures this fixture and Sounds keeps it globally, so TearDown has to remove
        // it before the fixture is destroyed.
        Sounds::SetSink([this](const Sounds::Stream&, bool, const std::string& path) { sounds.push_back(path); });
        world = std::make_unique<RelicWorld>();
        ASSERT_TRUE(world->bar->AddRelic(PatienceRelic::Key));
        patience = PatienceRelic::GetOwned();
        ASSERT_NE(patience, nullptr);
    }
    void TearDown() override {
        // The world goes first, while the sink and the game variables it may use are still in
        // place. The last NewGame clears the global state for the next test.
        world.reset();
        Sounds::SetSink(nullptr);
        GameVars::NewGame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame();
    }
    // Banking from a chest price, as if 30 s had just passed.
    void BankFrom(std::int64_t price, double banking_seconds = 0.0) {
        patience->IsBanking = true;
        patience->TimeWithoutSpendingTimer = 30.0;
        patience->StartChestPrice = N(price);
        patience->BankingTimer = banking_seconds;
    }

    std::vector<std::string> sounds;
    std::unique_ptr<RelicWorld> world;
    // Belongs to the bar in world and dangles once world is reset.
    PatienceRelic* patience = nullptr;
};

// Covers two different empty cases: first no relic bar at all, then a bar that lacks this relic.
// The static functions must cope with both.
TEST(PatienceRelicStatics, WithoutTheRelicNothingIsOwnedAndCashOutDoesNothing) {
    GameVars::NewGame();
    ASSERT_EQ(Global::Relics(), nullptr);
    EXPECT_FALSE(PatienceRelic::IsOwned());
    PatienceRelic::CashOut();
    HeldRelics relics;
    EXPECT_FALSE(PatienceRelic::IsOwned());
    PatienceRelic::CashOut();
    // One check covers both cash-outs, since neither may pay anything.
    EXPECT_TRUE(GameVars::GoldCount.is_zero());
}

TEST_F(PatienceRelicTest, BankingStartsAfterThirtySecondsWithThatMomentsChestPriceAndKeepsIt) {
    // 1798 frames are about 29.97 s, and the next three bring it to 1801, about 30.02 s. The
    // margin on both sides absorbs the rounding from adding up sixtieths.
    Frames(30 * 60 - 2);
    EXPECT_FALSE(patience->IsBanking);
    EXPECT_TRUE(patience->AmountBanked.is_zero());
    Frames(3);
    ASSERT_TRUE(patience->IsBanking);
    EXPECT_EQ(patience->StartChestPrice, N(1000));
    EXPECT_EQ(patience->ProjectedEarnings.size(), 2u);
    // A later price rise changes nothing until the next banking period.
    GameVars::GoldRequiredToOpenChest = N(1'000'000);
    // Each frame banks at least one gold, so about 60 frames at the old price stay well below 100.
    // At the raised price one frame alone would bank 1,000,000 x 0.01 / 60, over 166.
    Frames(60);
    EXPECT_EQ(patience->StartChestPrice, N(1000));
    EXPECT_LT(patience->AmountBanked, N(100)) << "about 10 gold a second on a price of 1000";
}

TEST_F(PatienceRelicTest, AFrameOfInterestBelowOneGoldBanksOne) {
    BankFrom(1000);
    Frames(1);
    EXPECT_EQ(patience->AmountBanked, N(1)) << "1000 x 0.01 / 60 is 0.17";
    // The second frame banks a whole gold again. Had the fractions been added up instead, two
    // frames would hold only 0.33 and the bank would not reach 2.
    Frames(1);
    EXPECT_EQ(patience->AmountBanked, N(2));
}

TEST_F(PatienceRelicTest, TheRateDropsToPointSixPercentAtTenMinutes) {
    // So large that cutting a frame's interest to whole gold does not show in the rate measured
    // below.
    const std::int64_t price = 1'000'000'000'000;
    // One and a half frames before the mark: the first frame ends at 600 - 1/120 s and the second
    // at 600 + 1/120 s. Staying half a frame away from 600 keeps rounding from deciding the
    // result.
    BankFrom(price, 600.0 - 1.0 / 60.0 - 1.0 / 120.0);
    Frames(1);
    EXPECT_DOUBLE_EQ(patience->CurrentInterestRate, PatienceRelic::InterestRateBefore10Min) << "not yet at 600 s";
    // Taken between the two frames, so the difference holds only the interest of the frame that
    // crossed the mark.
    const LargeNumber before = patience->AmountBanked;
    Frames(1);
    EXPECT_DOUBLE_EQ(patience->CurrentInterestRate, PatienceRelic::InterestRateAfter10Min);
    // About 2.35 chest prices a second at the mark, against about 3.92 just before it.
    const double per_second = patience->AmountBanked.subtract(before).to_double() * 60.0 / static_cast<double>(price);
    // The growth by 1.01 a second goes on past the mark, and only the factor in front falls from
    // 0.01 to 0.006.
    EXPECT_NEAR(per_second, 0.006 * std::pow(1.01, 600.0), 0.01);
}

TEST(PatienceRelicProjection, TheSumOfTheTwoSeriesMatchesSecondBySecondBanking) {
    // The chest prices banked over t whole seconds, summed one second at a time.
    const auto stepwise = [](int t) {
        double sum = 0.0;
        // Second k is paid at the rate valid when it starts, so k = 600 is the first at the lower
        // rate.
        for (int k = 0; k < t; ++k) sum += (k < 600 ? 0.01 * std::pow(1.01, k) : 0.006 * std::pow(1.01, k));
        return sum;
    };
    // 599, 600 and 601 surround the change of rate: up to 600 only the first series counts, and
    // 601 adds a single second of the other.
    for (const int t : {1, 60, 599, 600, 601, 900, 1800}) {
        const double expected = stepwise(t);
        // Compared as a ratio because the sums run from 0.01 to 36 million, and no fixed
        // difference would suit both ends.
        EXPECT_NEAR(PatienceRelic::ProjectedChestPrices(t) / expected, 1.0, 1e-9) << t << " s";
    }
    // Fixed numbers guard against a mistake made alike in the function and in the loop above.
    EXPECT_NEAR(PatienceRelic::ProjectedChestPrices(900), 4804.93, 0.005);
    EXPECT_NEAR(PatienceRelic::ProjectedChestPrices(1800), 36026820.46, 0.005);
    // Kept out of the loop, where the expected sum of 0 would be a divisor.
    EXPECT_DOUBLE_EQ(PatienceRelic::ProjectedChestPrices(0), 0.0);
}

TEST_F(PatienceRelicTest, TheProjectionIsTheStartPriceTimesTheSeriesTruncated) {
    BankFrom(1000);
    patience->StartChestPrice = N(1000);
    // The fraction is cut off after multiplying by the price, so digits of the series behind the
    // decimal point still count.
    EXPECT_EQ(patience->ProjectEarningsForTime(900.0), N(4804934)) << "1000 x 4804.934..";
    EXPECT_EQ(patience->ProjectEarningsForTime(1800.0), N(36026820462));
}

TEST_F(PatienceRelicTest, CashOutPaysTheBankLogsPlaysAndStartsTheWaitAgain) {
    LogCapture log;
    BankFrom(1000, 12.0);
    patience->AmountBanked = N(4321);
    // Set to the late rate so that its return to the early one can be seen after the cash-out.
    patience->CurrentInterestRate = PatienceRelic::InterestRateAfter10Min;
    GameVars::GoldCount = N(10);
    PatienceRelic::CashOut();
    // The bank is added to the 10 gold already there.
    EXPECT_EQ(GameVars::GoldCount, N(4331));
    EXPECT_EQ(patience->LastCashout, N(4321));
    EXPECT_TRUE(patience->AmountBanked.is_zero());
    EXPECT_FALSE(patience->IsBanking);
    EXPECT_EQ(patience->TimeWithoutSpendingTimer, 0.0);
    EXPECT_EQ(patience->BankingTimer, 0.0);
    EXPECT_EQ(patience->CurrentInterestRate, PatienceRelic::InterestRateBefore10Min);
    EXPECT_EQ(log.Count("[INF][Relic]: Greed cashout: ["), 1) << ::testing::PrintToString(log.Lines());
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], Sounds::PatienceRelicCashout);

    // With nothing banked the wait still starts again, silently.
    patience->TimeWithoutSpendingTimer = 20.0;
    PatienceRelic::CashOut();
    EXPECT_EQ(patience->TimeWithoutSpendingTimer, 0.0);
    // A cash-out of nothing must not overwrite the last real payout with 0.
    EXPECT_EQ(patience->LastCashout, N(4321)) << "the last payout stays";
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(log.Count("Greed cashout"), 1);
}

TEST_F(PatienceRelicTest, ABlockedCashOutChangesNothingAtAll) {
    BankFrom(1000, 40.0);
    patience->AmountBanked = N(77);
    // While this is false a cash-out has to return before touching the bank, the timers or the
    // gold. Resetting only the wait would already restart the banking.
    patience->AllowCashOut = false;
    PatienceRelic::CashOut();
    EXPECT_EQ(patience->AmountBanked, N(77));
    EXPECT_TRUE(patience->IsBanking);
    EXPECT_EQ(patience->BankingTimer, 40.0);
    EXPECT_TRUE(GameVars::GoldCount.is_zero());
}

TEST_F(PatienceRelicTest, ABankKeptPastTheOverflowKeepsGrowingFiniteAndPositive) {
    // 1.01 to the power of 80,000 is about e^796, while a double ends near e^709.8, so the plain
    // formula would give infinity.
    BankFrom(5, 80'000.0);
    // The rate is held at the largest allowed value, which keeps infinity out of the bank.
    EXPECT_EQ(patience->InterestRatePerSecond(), GameScene::MaxFloat);
    Frames(1);
    const LargeNumber first = patience->AmountBanked;
    EXPECT_GT(first.to_double(), 1e300);
    EXPECT_TRUE(std::isfinite(patience->BankingTimer));
    Frames(1);
    EXPECT_GT(patience->AmountBanked, first);
    // With the rate held at its limit two frames bank the same amount, so the second exactly
    // doubles the first.
    EXPECT_EQ(patience->AmountBanked, first.add(first)) << "each frame banks the same held rate";
}

TEST_F(PatienceRelicTest, ABoughtBasicUpgradeCashesOutAndAFreeOneDoesNot) {
    BankFrom(1000, 5.0);
    patience->AmountBanked = N(500);
    // The free upgrade of contract_work, on acquisition.
    ASSERT_TRUE(world->bar->AddRelic("contract_work"));
    // The signal that an upgrade was made arrives only at the end of the frame. The block
    // therefore has to last until then, or the free upgrade would still pay out the bank.
    EXPECT_FALSE(patience->AllowCashOut) << "blocked until the end of the frame";
    Frames(1);
    EXPECT_TRUE(patience->AllowCashOut);
    EXPECT_TRUE(patience->IsBanking) << "the free upgrade neither paid out nor restarted the bank";
    EXPECT_GE(patience->AmountBanked, N(500));
    // The timer moved on from 5.0 instead of starting again at 0.
    EXPECT_GT(patience->BankingTimer, 5.0);

    // A bought one: the level rises and Upgraded comes at the end of the frame.
    Upgrade* bought = nullptr;
    for (Upgrade* upgrade : Upgrades::All())
        if (!upgrade->IsMaxLevel()) bought = upgrade;
    ASSERT_NE(bought, nullptr);
    // Read again after the frame above, which added interest to the 500.
    const LargeNumber banked = patience->AmountBanked;
    ASSERT_TRUE(bought->IncreaseLevel());
    // Raising the level only queues the signal. Flushing delivers it, and the relic cashes out in
    // response.
    Engine::Deferred::FlushDeferred();
    EXPECT_FALSE(patience->IsBanking);
    EXPECT_TRUE(patience->AmountBanked.is_zero());
    // Gold started at 0, so it now equals the bank exactly.
    EXPECT_EQ(GameVars::GoldCount, banked);
}

TEST_F(PatienceRelicTest, AfterItsWorldIsGoneAnUpgradeReachesNothingOfIt) {
    // The upgrades outlive the relic's world, so a connection left behind would call into a freed
    // relic.
    Upgrade* upgrade = Upgrades::All()[0];
    const std::size_t connected = upgrade->Upgraded.GetConnectionCount();
    ASSERT_GE(connected, 1u);
    world.reset();
    patience = nullptr;
    // Exactly one connection goes with the world; those of other listeners must stay.
    EXPECT_EQ(upgrade->Upgraded.GetConnectionCount(), connected - 1);
    // The next world: an upgrade there calls nothing of the freed relic.
    RelicWorld next;
    ASSERT_TRUE(upgrade->IncreaseLevel());
    Engine::Deferred::FlushDeferred();
    // The new world has no patience relic, so the upgrade must not cause a payout.
    EXPECT_TRUE(GameVars::GoldCount.is_zero());
}

// ---- the save record ----

Engine::BinaryWriter RecordWith(std::uint8_t banking, std::uint8_t allow, float waited, float banked_for, float rate,
                                const std::string& amount, const std::string& last, const std::string& price) {
    Engine::BinaryWriter w;
    // The count and an empty carriage name form the part common to all relics; the relic's own
    // fields follow. Flags are taken as raw bytes and large numbers as text, so that tests can
    // write values the relic itself would not save.
    w.WriteU16(1);
    w.WriteString("");
    w.WriteU8(banking);
    w.WriteU8(allow);
    w.WriteFloat(waited);
    w.WriteFloat(banked_for);
    w.WriteFloat(rate);
    w.WriteString(amount);
    w.WriteString(last);
    w.WriteString(price);
    return w;
}

TEST_F(PatienceRelicTest, TheRecordHoldsTheFieldsInOrderAfterTheBase) {
    BankFrom(1234, 75.5);
    // 30 s of waiting and 75.5 s of banking, so the two timers differ in the record and a swap
    // would show.
    patience->TimeWithoutSpendingTimer = 105.5;
    patience->CurrentInterestRate = PatienceRelic::InterestRateBefore10Min;
    patience->AmountBanked = N(987654321);
    patience->LastCashout = N(42);
    Engine::BinaryWriter out;
    ASSERT_EQ(patience->SaveState(out), Engine::ErrorCode::Ok);
    // The bytes are written out by hand, so a change of the layout fails here even if saving and
    // loading still agree with each other. Numbers are stored low byte first, large numbers as
    // decimal text after a four-byte length.
    const std::vector<std::uint8_t> expected = {
        0x01, 0x00,                                           // Count
        0x00, 0x00, 0x00, 0x00,                               // SelectedCarriage ""
        0x01,                                                 // IsBanking
        0x01,                                                 // AllowCashOut
        0x00, 0x00, 0xD3, 0x42,                               // 105.5
        0x00, 0x00, 0x97, 0x42,                               // 75.5
        0x0A, 0xD7, 0x23, 0x3C,                               // 0.01f
        0x09, 0x00, 0x00, 0x00, '9', '8', '7', '6', '5', '4', '3', '2', '1',
        0x02, 0x00, 0x00, 0x00, '4', '2',
        0x04, 0x00, 0x00, 0x00, '1', '2', '3', '4',
    };
    EXPECT_EQ(out.GetBuffer(), expected);

    PatienceRelic loaded;
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(loaded.LoadState(in), Engine::ErrorCode::Ok);
    EXPECT_TRUE(loaded.IsBanking);
    EXPECT_TRUE(loaded.AllowCashOut);
    EXPECT_FLOAT_EQ(static_cast<float>(loaded.TimeWithoutSpendingTimer), 105.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(loaded.BankingTimer), 75.5f);
    // Compared as floats because 0.01 saved as a float does not widen back to the double 0.01.
    EXPECT_FLOAT_EQ(static_cast<float>(loaded.CurrentInterestRate), 0.01f);
    EXPECT_EQ(loaded.AmountBanked, N(987654321));
    EXPECT_EQ(loaded.LastCashout, N(42));
    EXPECT_EQ(loaded.StartChestPrice, N(1234));
    // The projection is not in the record, so loading must work it out again from the start price.
    // The key is in minutes: 15 stands for 900 s.
    EXPECT_EQ(loaded.ProjectedEarnings.at(15), N(1234).multiply_percent(PatienceRelic::ProjectedChestPrices(900)));
}

TEST_F(PatienceRelicTest, LoadedFieldsAreClampedAndDamageIsRefused) {
    LogCapture log;
    {
        PatienceRelic loaded;
        // 0.5 is neither of the two rates. The negative banking time becomes 0, and the rate that
        // belongs to 0 s is the early one.
        Engine::BinaryReader in(RecordWith(7, 0, -3.0f, -1.0f, 0.5f, "10", "0", "5").GetBuffer());
        ASSERT_EQ(loaded.LoadState(in), Engine::ErrorCode::Ok);
        EXPECT_TRUE(loaded.IsBanking) << "any byte but 0 is true";
        EXPECT_EQ(loaded.TimeWithoutSpendingTimer, 0.0);
        EXPECT_EQ(loaded.BankingTimer, 0.0);
        EXPECT_DOUBLE_EQ(loaded.CurrentInterestRate, PatienceRelic::InterestRateBefore10Min);
        EXPECT_FALSE(loaded.AllowCashOut) << "as saved, until the end of the frame";
        // Loading queues the release of the block, so a flag saved as false cannot stop cash-outs
        // for good.
        Engine::Deferred::FlushDeferred();
        EXPECT_TRUE(loaded.AllowCashOut) << "a block saved mid-frame does not outlive the load";
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Engine::BinaryWriter record;
    };
    // Each record departs from a valid one in a single field, so a refusal points to that field.
    // "1e5" is refused too, because large numbers must consist of digits only.
    const std::vector<Case> damaged = {
        {"waiting NaN", RecordWith(1, 1, nan, 0, 0.01f, "1", "0", "5")},
        {"banking NaN", RecordWith(1, 1, 0, nan, 0.01f, "1", "0", "5")},
        {"rate NaN", RecordWith(1, 1, 0, 0, nan, "1", "0", "5")},
        {"banking infinite", RecordWith(1, 1, 0, inf, 0.01f, "1", "0", "5")},
        {"bank not digits", RecordWith(1, 1, 0, 0, 0.01f, "12x", "0", "5")},
        {"last empty", RecordWith(1, 1, 0, 0, 0.01f, "1", "", "5")},
        {"price not digits", RecordWith(1, 1, 0, 0, 0.01f, "1", "0", "1e5")},
    };
    for (const Case& c : damaged) {
        PatienceRelic loaded;
        Engine::BinaryReader in(c.record.GetBuffer());
        EXPECT_EQ(loaded.LoadState(in), Engine::ErrorCode::InvalidData) << c.what;
        // The reader has to be marked as failed as well, not just the result returned.
        EXPECT_TRUE(in.HasFailed()) << c.what;
    }
    // Cut short.
    std::vector<std::uint8_t> bytes = RecordWith(1, 1, 0, 0, 0.01f, "1", "0", "5").GetBuffer();
    // The last string is four length bytes and one digit, so this removes the digit and part of
    // the length.
    bytes.resize(bytes.size() - 2);
    PatienceRelic loaded;
    Engine::BinaryReader in(bytes);
    EXPECT_EQ(loaded.LoadState(in), Engine::ErrorCode::InvalidData);
}

} // namespace
