// The all-in result record: deep copies, filling from a simulation, and applying a total to
// the run variables with its error lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Util/AllIn/AllInResult.h"
#include "Util/AllIn/AllInTestSupport.h"
#include "Util/ChestPrice.h"
#include "Util/NumberFormat.h"

namespace {
// Checks the result record at its three points of use: copied, filled from a simulation, and
// applied to the run variables. The variables are global, so the fixture resets them around each
// test, and each test then sets the few it depends on. Applying is checked through the variables
// themselves and through the captured log, where overspending shows up as error lines.
LargeNumber N(std::int64_t v) { return LargeNumber::from_int(v); }

class AllInResultTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Runs before and after each test, because these statics would otherwise leak into the next
    // one. Free rolls are zeroed after NewGame, so the tests start from none whatever a new game
    // hands out.
    static void Reset() {
        Cheats::InfiniteMoney = false;
        GameVars::IncreaseOpenedChestsEverySkippedChests = 0;
        GameVars::NewGame();
        GameVars::FreeRolls = LargeNumber();
    }
    LogCapture _Log;
};

// The seven large numbers all differ, so a copy that mixed up two fields would be noticed.
AllInResult Filled() {
    AllInResult r;
    r.IsFinished = true;
    r.CarriageKey = "saw";
    r.TargetLevel = 4;
    r.GoldSpent = N(1);
    r.CarriagesFound = N(2);
    r.ChestsAdded = N(3);
    r.ChestsSkipped = N(4);
    r.ChestsOpened = N(7);
    r.FinalChestPrice = N(5);
    r.FreeRollsUsed = N(6);
    r.ProbabilityPerChest = 0.25;
    r.SkipCounter = 8;
    return r;
}
} // namespace

TEST_F(AllInResultTest, CopyToCopiesEveryFieldAsIndependentValues) {
    const AllInResult source = Filled();
    AllInResult copy;
    source.CopyTo(copy);
    EXPECT_TRUE(copy.IsFinished);
    EXPECT_EQ(copy.CarriageKey, "saw");
    EXPECT_EQ(copy.TargetLevel, 4);
    EXPECT_EQ(copy.GoldSpent, N(1));
    EXPECT_EQ(copy.CarriagesFound, N(2));
    EXPECT_EQ(copy.ChestsAdded, N(3));
    EXPECT_EQ(copy.ChestsSkipped, N(4));
    EXPECT_EQ(copy.ChestsOpened, N(7));
    EXPECT_EQ(copy.FinalChestPrice, N(5));
    EXPECT_EQ(copy.FreeRollsUsed, N(6));
    EXPECT_EQ(copy.ProbabilityPerChest, 0.25);
    EXPECT_EQ(copy.SkipCounter, 8);
    // Changing each number of the copy in place shows that it shares no storage with the source,
    // which is read again afterwards.
    for (LargeNumber* n : {&copy.GoldSpent, &copy.CarriagesFound, &copy.ChestsAdded, &copy.ChestsSkipped, &copy.ChestsOpened,
                           &copy.FinalChestPrice, &copy.FreeRollsUsed})
        n->mutable_add_int(100);
    EXPECT_EQ(source.GoldSpent, N(1));
    EXPECT_EQ(source.FreeRollsUsed, N(6));
    EXPECT_EQ(source.ChestsOpened, N(7));
}

TEST_F(AllInResultTest, OnlyAFinishedSimulationFillsARecord) {
    // Begins as finished, so the false seen after the update must have been written by it. A null
    // simulation is accepted and simply leaves the record unfinished.
    AllInResult record = Filled();
    AllInResult::Update(record, nullptr);
    EXPECT_FALSE(record.IsFinished);

    auto running = AllInTest::Make(AllInTest::PlainInputs());
    // Set back to true, so that the next check can't pass on the result of the null case.
    record.IsFinished = true;
    AllInResult::Update(record, running.get());
    EXPECT_FALSE(record.IsFinished);
    EXPECT_FALSE(AllInResult::FromSimulation(*running)->IsFinished);
    EXPECT_EQ(_Log.Count("[ERR][AllInResult]: A result was asked of the simulation for cannon before it finished"), 1);

    AllInTest::Request r;
    // The finished case asks for 200 carriages, and the same 200 must come back as CarriagesFound.
    r.target = LargeNumber::from_int(200);
    AllInInputs in = AllInTest::PlainInputs();
    in.PriceModifier = 0.5;
    auto done = AllInTest::RunHere(in, r);
    const auto filled = AllInResult::FromSimulation(*done);
    EXPECT_TRUE(filled->IsFinished);
    EXPECT_EQ(filled->CarriagesFound, N(200));
    EXPECT_EQ(filled->ChestsOpened, N(1'402));
    // The next chest after 200 counted, with the all-in modifier: 140,405 x 0.5, truncated.
    EXPECT_EQ(filled->FinalChestPrice, N(70'202));
}

TEST_F(AllInResultTest, ApplyingCountsChestsInTheCountsOwnUnits) {
    GameVars::ChestPriceIncreaseFactor = 3;
    GameVars::ChestsOpened = N(10);
    AllInResult total;
    // The added count goes in as it is: 10 + 402 = 412, without being multiplied or divided by the
    // factor of 3.
    total.ChestsAdded = N(402);
    AllInResult::UpdateGameVars(total);
    EXPECT_EQ(GameVars::ChestsOpened, N(412));
    // Priced as a bought chest: the price at the new count, tidied up to 1,000 chests.
    EXPECT_EQ(GameVars::GoldRequiredToOpenChest, NumberFormat::RoundToNearestLargeNumber(ChestPrice::CalculateChestPrice(N(412))));

    // Starts just below 1,000 and ends at 1,005. The count after the addition decides about the
    // rounding, so the price is the plain one.
    GameVars::ChestsOpened = N(999);
    total.ChestsAdded = N(6);
    AllInResult::UpdateGameVars(total);
    EXPECT_EQ(GameVars::ChestsOpened, N(1'005));
    EXPECT_EQ(GameVars::GoldRequiredToOpenChest, ChestPrice::CalculateChestPrice(N(1'005)));
}

TEST_F(AllInResultTest, SkipCountsChangeOnlyWhereSkipsArePenalised) {
    // The same total is applied twice, once with the penalty off and once with it on, so the
    // difference comes from that setting alone.
    AllInResult total;
    total.SkipCounter = 5;
    total.ChestsSkipped = N(100);
    GameVars::ChestSkipCounter = 1;
    GameVars::ChestsSkipped = N(7);

    GameVars::IncreaseOpenedChestsEverySkippedChests = 0; // Easy
    AllInResult::UpdateGameVars(total);
    EXPECT_EQ(GameVars::ChestSkipCounter, 1);
    EXPECT_EQ(GameVars::ChestsSkipped, N(7));

    GameVars::IncreaseOpenedChestsEverySkippedChests = 10; // Normal
    AllInResult::UpdateGameVars(total);
    // The counter is replaced, since the simulation already carried it on: 5, not 1 + 5. The
    // number of skipped chests is added: 7 + 100 = 107.
    EXPECT_EQ(GameVars::ChestSkipCounter, 5);
    EXPECT_EQ(GameVars::ChestsSkipped, N(107));
}

TEST_F(AllInResultTest, GoldAndFreeRolls) {
    AllInResult total;
    total.GoldSpent = N(400);
    total.FreeRollsUsed = N(3);
    GameVars::GoldCount = N(1'000);
    // Set beforehand so that the test can see spending clear it.
    GameVars::IsGoldMaxValue = true;
    GameVars::FreeRolls = N(5);
    Log::LogLevel = Log::Level::Debug;
    AllInResult::UpdateGameVars(total);
    EXPECT_EQ(GameVars::GoldCount, N(600));
    EXPECT_FALSE(GameVars::IsGoldMaxValue); // gold income counts again
    EXPECT_EQ(GameVars::FreeRolls, N(2));
    EXPECT_EQ(_Log.Count("[DBG][AllInResult]: 5 free rolls - 3 used = 2 free rolls"), 1);
    EXPECT_EQ(_Log.Count("[ERR]"), 0);

    // Overspending and using more free rolls than are held: the error lines, and 0.
    total.GoldSpent = N(601);
    total.FreeRollsUsed = N(9);
    AllInResult::UpdateGameVars(total);
    EXPECT_TRUE(GameVars::GoldCount.is_zero());
    EXPECT_TRUE(GameVars::FreeRolls.is_zero());
    EXPECT_EQ(_Log.Count("[ERR][AllInResult]: Gold count unexpectedly negative in UpdateGameVars!"), 1);
    EXPECT_EQ(_Log.Count("[ERR][AllInResult]: Free roll count is unexpectedly negative in UpdateGameVars!"), 1);

    // With the infinite-money cheat on, spending takes nothing.
    Cheats::InfiniteMoney = true;
    GameVars::GoldCount = N(50);
    AllInResult::UpdateGameVars(total);
    EXPECT_EQ(GameVars::GoldCount, N(50));
}
