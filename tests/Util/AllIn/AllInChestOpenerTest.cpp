// The all-in simulation: the chance per chest, the batch mode's figures (exact), the per-chest
// mode's counting and pricing, stopping, the damaged-input cases, seeding and the log lines.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Random.h"
#include "Engine/Jobs/WorkerPool.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Util/AllIn/AllInChestOpener.h"
#include "Util/AllIn/AllInResult.h"
#include "Util/AllIn/AllInTestSupport.h"
#include "Util/ChestPrice.h"

using namespace AllInTest;

namespace {
// Runs the simulation with chosen inputs and compares its figures with hand-worked ones. Tests
// build an AllInInputs record and a Request, change a few fields and pass both to RunHere, or to
// Make where only the starting state matters; the tests of starting and stopping go through
// RunSimulation and a worker pool, then pump the main loop until the completion arrives. Large
// targets are settled by one exact batch calculation, while small ones are played chest by chest,
// so those tests check relations, bounds or averages unless the chance is certain. The game
// variables and the log level are process-wide, which is why the fixture resets the run before
// each test.
LargeNumber N(std::int64_t v) { return LargeNumber::from_int(v); }
LargeNumber Digits(const std::string& text) { return LargeNumber::from_string(text); }

// GoogleTest builds a new fixture object for each test, so each starts with its own log capture
// and a new run.
class AllInChestOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This static outlives a test, and TheRecordTakesTheRunVariables leaves it at 7; it is put
        // back to 0 so that no later test inherits the threshold.
        GameVars::IncreaseOpenedChestsEverySkippedChests = 0;
        GameVars::NewGame();
    }
    LogCapture _Log; // quiet, and the level is put back afterwards
};
} // namespace

// ---- the chance per chest ----

TEST_F(AllInChestOpenerTest, ChancePerChest) {
    // 0.142625 is 1 − 0.95³, the chance of at least one hit in three tries at 0.05 each.
    AllInInputs in = PlainInputs();
    // The exact comparison pins the last bits of the double, so even reordering the arithmetic can
    // fail it; the next line allows for rounding and shows the intended value.
    EXPECT_EQ(AllInChestOpener::CalculateBaseProbability(in, 1, 3), 0.1426250000000001);
    EXPECT_NEAR(AllInChestOpener::CalculateBaseProbability(in, 1, 3), 0.142625, 1e-15);

    in.PityChance = 0.1;
    in.PityRolls = 2; // double_dice
    // Two pity rolls at 0.1 hit with 1 − 0.9² = 0.19, and two of the tier's three kinds are
    // candidates, giving 0.19 × 2 / 3 = 0.126667. The remaining 0.873333 takes the ordinary
    // chance: 0.873333 × 0.142625 = 0.124559, and the sum is 0.251226.
    EXPECT_NEAR(AllInChestOpener::CalculateBaseProbability(in, 2, 3), 0.2512258, 1e-7);
    in.UpgradeChance = 0.05; // sweetened_deal
    // The upgrade term is added on top and raises the sum by 0.0015.
    EXPECT_NEAR(AllInChestOpener::CalculateBaseProbability(in, 2, 3), 0.2527258, 1e-7);

    // With one candidate the pity term is the pity hit itself.
    in = PlainInputs();
    // Odds of zero remove the ordinary chance and leave the pity term alone: 0.19 with one
    // candidate, 0.126667 with two.
    in.TargetRarityOdds = 0.0;
    in.PityChance = 0.1;
    in.PityRolls = 2;
    EXPECT_DOUBLE_EQ(AllInChestOpener::CalculateBaseProbability(in, 1, 3), 1.0 - 0.9 * 0.9);
    EXPECT_DOUBLE_EQ(AllInChestOpener::CalculateBaseProbability(in, 2, 3), (1.0 - 0.9 * 0.9) * 2.0 / 3.0);
}

// The target is appended after the given candidates, and is not added twice when it is already
// among them. The number of candidates matters because it scales the pity term of the chance.
TEST_F(AllInChestOpenerTest, TheTargetJoinsThePityCandidates) {
    AllInInputs in = PlainInputs();
    in.PityChance = 0.1;
    Request r;
    // Nothing has to be found, so the run ends without chests and only the candidates and the
    // chance are looked at.
    r.target = N(0);
    r.pityCandidates = {"laser"};
    auto two = RunHere(in, r);
    EXPECT_EQ(two->PityCandidates(), (std::vector<std::string>{"laser", "cannon"}));
    EXPECT_DOUBLE_EQ(two->BaseProbability(), AllInChestOpener::CalculateBaseProbability(in, 2, PlainTier));
    r.pityCandidates = {"cannon"};
    auto one = RunHere(in, r);
    EXPECT_EQ(one->PityCandidates(), (std::vector<std::string>{"cannon"}));
    EXPECT_DOUBLE_EQ(one->BaseProbability(), AllInChestOpener::CalculateBaseProbability(in, 1, PlainTier));
}

// ---- batch mode ----

TEST_F(AllInChestOpenerTest, BatchFigures) {
    // One row of the table: a setup that changes the plain inputs, and the exact figures expected.
    // Amounts are decimal strings because the last row goes beyond 64-bit integers.
    struct Case {
        const char* name;
        const char* needed;
        std::function<void(AllInInputs&, Request&)> setup;
        const char* expected;
        const char* skipped;
        const char* added;
        const char* gold;
        const char* finalPrice; // "" where not checked
        std::int64_t freeRollsUsed;
        std::int64_t skipCounter;
    };
    // First row: 200 / 0.142625 = 1402.28, cut to 1402 expected chests; less the 200 finds that
    // leaves 1202 skipped. With 100 free rolls those counts stay the same and only the gold falls.
    // In the last row the target of 3^40 is already larger than a signed 64-bit integer can hold.
    const std::vector<Case> cases = {
        {"needed 200", "200", [](AllInInputs&, Request&) {}, "1402", "1202", "200", "9450600", "140405", 0, 0},
        {"N 10, counter 3", "200",
         [](AllInInputs& in, Request&) {
             // The carried counter joins the skips: (3 + 1202) / 10 = 120 with 5 left over. That
             // makes 200 + 120 = 320 chests added and a final counter of 5. The gold equals the
             // first row's, so the 120 extra chests show in the final price but not in the amount
             // spent.
             in.SkipThreshold = 10;
             in.ChestSkipCounter = 3;
         },
         "1402", "1202", "320", "9450600", "359045", 0, 5},
        {"f 3, on the house, m 0.85", "200",
         [](AllInInputs& in, Request&) {
             // A third of the finds, cut to a whole number, adds nothing here: 200 − 66 = 134, and
             // 134 × 3 = 402 chests added.
             in.ShopFactor = 3;
             in.OnTheHouse = true;
             in.PriceModifier = 0.85;
         },
         "1402", "1202", "402", "64808448", "481459", 0, 0},
        {"100 free rolls", "200", [](AllInInputs& in, Request&) { in.FreeRolls = N(100); }, "1402", "1202", "200",
         "8776600", "140405", 100, 0},
        {"needed 10, p 0.005, on the house", "10",
         [](AllInInputs& in, Request& r) {
             // On paper 10 / 0.005 is 2000, but the floating-point quotient lands just below and
             // is cut to 1999. Of the 10 finds 3 add nothing, which leaves 7 added.
             in.TargetRarityOdds = 0.005;
             in.CardCount = 1;
             r.tierSize = 1;
             in.OnTheHouse = true;
         },
         "1999", "1989", "7", "10514", "190", 0, 0},
        {"needed 3^40, 10 free rolls", "12157665459056928801", [](AllInInputs& in, Request&) { in.FreeRolls = N(10); },
         "85242176750618188857", "73084511291561260056", "12157665459056928801",
         "2096512016566836482266574763620604339150604612329871162691", "", 10, 0},
    };
    // Inputs and request are built anew for each row, since the setups change them in place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AllInInputs in = PlainInputs();
        Request r;
        r.target = Digits(c.needed);
        c.setup(in, r);
        // Clearing the log per row lets the count of exactly one refer to this run alone.
        _Log.Clear();
        Log::LogLevel = Log::Level::Debug;
        auto sim = RunHere(in, r);
        // The comma after the number keeps a longer number with the same leading digits from
        // matching.
        EXPECT_EQ(_Log.Count(std::string("expected ") + c.expected + ","), 1);
        EXPECT_TRUE(sim->IsSuccessful());
        EXPECT_FALSE(sim->IsRunning());
        EXPECT_EQ(sim->NumberOfCarriagesFound(), Digits(c.needed));
        EXPECT_EQ(sim->ChestsSkipped(), Digits(c.skipped));
        EXPECT_EQ(sim->ChestsAdded(), Digits(c.added));
        EXPECT_EQ(sim->GoldSpent(), Digits(c.gold));
        EXPECT_EQ(sim->FreeRollsUsed(), N(c.freeRollsUsed));
        EXPECT_EQ(sim->SkipCounter(), c.skipCounter);
        // This total is skipped plus added, not the expected number of chests: the row with
        // threshold 10 gives 1202 + 320 = 1522 against 1402 expected.
        EXPECT_EQ(sim->ChestsOpened(), sim->ChestsAdded().add(sim->ChestsSkipped()));
        if (*c.finalPrice) {
            EXPECT_EQ(AllInResult::FromSimulation(*sim)->FinalChestPrice, Digits(c.finalPrice));
        }
    }
}

TEST_F(AllInChestOpenerTest, BatchModeOnImpossibleCarriesTheSkipCounter) {
    // 6 needed with p = 0.005 (tier 1, one card): 1,199 expected, 1,193 skipped; with the
    // counter at 1 and N = 2, (1 + 1,193) / 2 = 597 chests are added for skips, counter 0.
    AllInInputs in = PlainInputs();
    in.TargetRarityOdds = 0.005;
    in.CardCount = 1;
    in.SkipThreshold = 2;
    in.ChestSkipCounter = 1;
    in.ShopFactor = 9;
    Request r;
    r.tierSize = 1;
    r.target = N(6);
    auto sim = RunHere(in, r);
    EXPECT_EQ(sim->ChestsSkipped(), N(1'193));
    // The shop factor multiplies the chests added for finds and those added for skips alike: 54 +
    // 5373 = 5427.
    EXPECT_EQ(sim->ChestsAdded(), N(6 * 9 + 597 * 9));
    EXPECT_EQ(sim->OpenedCount(), N(6 * 9 + 597 * 9));
    EXPECT_EQ(sim->SkipCounter(), 0);
}

// ---- per-chest mode ----

TEST_F(AllInChestOpenerTest, EveryChestHoldsTheKindWhenThePityIsCertain) {
    // PityChance 1 and sweetened_deal: p = 1.0015, so 5 needed gives batch 4 and the per-chest
    // mode, one chest per find, priced at the count each find leaves.
    // With m = 0.85 each price takes the modifier's exact binary value, just below 0.85, and is
    // truncated: 4 + 4 + 16 + 33 + 58.
    struct Case {
        std::int64_t f;
        double m;
        std::int64_t gold;
        std::int64_t added;
    };
    // Unmodified, the five prices are 5, 5, 20, 40 and 69, together 139. At 0.85 the 20 becomes 16
    // and not 17, and the 40 becomes 33 and not 34, because the double lies just under 0.85;
    // rounding to nearest instead of truncating would break the 115.
    for (const Case c : {Case{1, 1.0, 139, 5}, Case{3, 1.0, 1'027, 15}, Case{1, 0.85, 115, 5}}) {
        AllInInputs in = PlainInputs();
        in.PityChance = 1.0;
        in.UpgradeChance = 0.1;
        in.ShopFactor = c.f;
        in.PriceModifier = c.m;
        Request r;
        r.target = N(5);
        auto sim = RunHere(in, r);
        // The chance is a plain sum that is not capped at 1, so callers must expect values
        // slightly above it.
        EXPECT_DOUBLE_EQ(sim->BaseProbability(), 1.0015);
        EXPECT_EQ(sim->GoldSpent(), N(c.gold)) << "f = " << c.f;
        EXPECT_EQ(sim->ChestsAdded(), N(c.added)) << "f = " << c.f;
        EXPECT_TRUE(sim->ChestsSkipped().is_zero());
        EXPECT_EQ(sim->OpenedCount(), N(c.added));
        EXPECT_TRUE(sim->IsSuccessful());
    }
}

// Chests opened with free rolls cost nothing and also leave the opened count and the skip counter
// where they were: 40 and 3 here, although a threshold is set.
TEST_F(AllInChestOpenerTest, FreeRollsCoveringEveryChestLeaveGoldAndCountersAlone) {
    AllInInputs in = PlainInputs();
    in.FreeRolls = N(5'000);
    in.SkipThreshold = 10;
    in.ChestSkipCounter = 3;
    in.ChestsOpened = N(40);
    Log::LogLevel = Log::Level::Debug;
    auto sim = RunHere(in);
    EXPECT_TRUE(sim->IsSuccessful());
    EXPECT_TRUE(sim->GoldSpent().is_zero());
    EXPECT_TRUE(sim->ChestsAdded().is_zero());
    EXPECT_TRUE(sim->ChestsSkipped().is_zero());
    EXPECT_EQ(sim->OpenedCount(), N(40));
    EXPECT_EQ(sim->SkipCounter(), 3);
    const std::int64_t used = sim->FreeRollsUsed().to_int();
    // Each find takes at least one chest, so 10 is the lowest possible use; the exact number
    // depends on the draws, and the remaining checks are built from it.
    EXPECT_GE(used, 10);
    EXPECT_EQ(sim->FreeRollsLeft(), N(5'000 - used));
    EXPECT_EQ(_Log.Count("opened " + std::to_string(used) + " chests, found 10 (0 paid with gold)"), 1);
}

TEST_F(AllInChestOpenerTest, ImpossibleAddsTheShopFactorEverySecondPaidSkip) {
    AllInInputs in = PlainInputs();
    in.SkipThreshold = 2;
    in.ShopFactor = 3;
    auto sim = RunHere(in);
    const std::int64_t skipped = sim->ChestsSkipped().to_int();
    // At least two skips are needed, or the bonus under test would never occur.
    ASSERT_GT(skipped, 1);
    // With 61 skips, for example, there are 30 full pairs: 10 × 3 + 30 × 3 = 120 chests added, and
    // the odd skip stays in the counter as 1.
    EXPECT_EQ(sim->ChestsAdded(), N(10 * 3 + (skipped / 2) * 3));
    EXPECT_EQ(sim->OpenedCount(), sim->ChestsAdded());
    EXPECT_EQ(sim->SkipCounter(), skipped % 2);

    // Easy: the counter never moves and skips add nothing.
    in.SkipThreshold = 0;
    // With a threshold of 0 only the finds add chests, 10 × 3 = 30, and there must be no division
    // by that threshold.
    in.ChestSkipCounter = 0;
    auto easy = RunHere(in);
    EXPECT_EQ(easy->ChestsAdded(), N(30));
    EXPECT_EQ(easy->SkipCounter(), 0);
}

TEST_F(AllInChestOpenerTest, PerChestPricesTakeTheModifierBetweenTheFirstAndLastCount) {
    // On Easy with f = 1 the count climbs from 0 to 10, one per find: every chest is paid at a
    // modified price between the one at count 0 and the one at count 9.
    AllInInputs in = PlainInputs();
    in.PriceModifier = 0.5;
    auto sim = RunHere(in);
    const LargeNumber chests = sim->ChestsOpened();
    // The draws decide how many chests are paid at each count, so the total is only bounded: as if
    // all were paid at the lowest price, and as if all were paid at the highest. The modifier is
    // applied to the single price before multiplying, since truncating per chest differs from
    // truncating the total.
    EXPECT_GE(sim->GoldSpent(), chests.multiply(ChestPrice::CalculateChestPrice(N(0)).multiply_percent(0.5)));
    EXPECT_LE(sim->GoldSpent(), chests.multiply(ChestPrice::CalculateChestPrice(N(9)).multiply_percent(0.5)));
    EXPECT_EQ(sim->OpenedCount(), N(10));
}

// An empty request counts as a success, unlike a stopped run or one with no chance, which also
// find nothing.
TEST_F(AllInChestOpenerTest, ATargetOfZeroSucceedsWithNothingSpent) {
    Request r;
    r.target = N(0);
    auto sim = RunHere(PlainInputs(), r);
    EXPECT_TRUE(sim->IsSuccessful());
    for (const LargeNumber* n : {&sim->ChestsAdded(), &sim->ChestsSkipped(), &sim->GoldSpent(), &sim->FreeRollsUsed()})
        EXPECT_TRUE(n->is_zero());
    EXPECT_TRUE(sim->NumberOfCarriagesFound().is_zero());
}

TEST_F(AllInChestOpenerTest, ManySeededRunsAverageTheExpectedChests) {
    // Keeps ten thousand runs from filling the captured log with their info and debug lines.
    Log::LogLevel = Log::Level::Warning;
    const double p = AllInChestOpener::CalculateBaseProbability(PlainInputs(), 1, PlainTier);
    double total = 0.0;
    constexpr int Runs = 10'000;
    for (int i = 0; i < Runs; ++i) {
        // The multiplier gives every run its own seed, and the seeds are fixed, so the average is
        // the same on each execution.
        auto sim = RunHere(PlainInputs(static_cast<std::uint64_t>(i) * 7919 + 1));
        ASSERT_TRUE(sim->IsSuccessful());
        total += sim->ChestsOpened().to_double();
    }
    // Finding 10 takes 10 / 0.142625 = 70.1 chests on average; the tolerance of one percent is
    // about 0.7 chests.
    EXPECT_NEAR(total / Runs, 10.0 / p, 0.01 * 10.0 / p);
}

TEST_F(AllInChestOpenerTest, TheSameSeedAndLevelRepeatTheRun) {
    Request r;
    auto a = RunHere(PlainInputs(99), r);
    auto b = RunHere(PlainInputs(99), r);
    EXPECT_EQ(a->ChestsSkipped(), b->ChestsSkipped());
    EXPECT_EQ(a->GoldSpent(), b->GoldSpent());

    // Another level of the same request draws another sequence (seen over a few levels).
    bool differs = false;
    // Two different sequences can still skip equally many chests by chance, so up to five levels
    // are tried and one difference is enough.
    for (std::int64_t level = 3; level < 8 && !differs; ++level) {
        r.targetLevel = level;
        differs = RunHere(PlainInputs(99), r)->ChestsSkipped() != a->ChestsSkipped();
    }
    EXPECT_TRUE(differs);

    // The request seed comes from the process-wide generator: seeding it fixes the seeds.
    Engine::RandomGenerator::Global().SetSeed(4242);
    const std::uint64_t first = AllInInputs::FromGameVars().RequestSeed;
    Engine::RandomGenerator::Global().SetSeed(4242);
    EXPECT_EQ(AllInInputs::FromGameVars().RequestSeed, first);
}

// Covers both steps by which a run's state reaches a simulation: the record copies the game
// variables, then the request's own values take precedence over the record.
TEST_F(AllInChestOpenerTest, TheRecordTakesTheRunVariables) {
    GameVars::ChestsOpened = N(77);
    GameVars::FreeRolls = N(4);
    GameVars::ChestSkipCounter = 6;
    GameVars::IncreaseOpenedChestsEverySkippedChests = 7;
    GameVars::ChestPriceIncreaseFactor = 9;
    GameVars::PityChance = 0.25;
    GameVars::NumberOfCardsInRollDialog = 5;
    GameVars::GoldCount = N(1234);
    const AllInInputs in = AllInInputs::FromGameVars();
    EXPECT_EQ(in.ChestsOpened, N(77));
    EXPECT_EQ(in.FreeRolls, N(4));
    EXPECT_EQ(in.ChestSkipCounter, 6);
    EXPECT_EQ(in.SkipThreshold, 7);
    EXPECT_EQ(in.ShopFactor, 9);
    EXPECT_EQ(in.PriceModifier, GameVars::CalculateChestPriceMod(true));
    EXPECT_EQ(in.PityChance, 0.25);
    EXPECT_EQ(in.CardCount, 5);
    EXPECT_EQ(in.GoldCount, N(1234));

    // Given values override the run's: lower levels' chests, skip counter and free rolls.
    Request r;
    r.chestsToAdd = N(23);
    r.skipCounter = 2;
    r.freeRolls = N(1);
    // Zero asks for a level to be filled in, and the record's highest star level, 4, is taken.
    r.targetLevel = 0; // the kind's highest star level
    AllInInputs withLevel = in;
    withLevel.HighestStarLevel = 4;
    // The simulation is only built, not run, so these are starting values. The opened count is the
    // run's 77 plus the 23 chests passed in.
    auto sim = Make(withLevel, r);
    EXPECT_EQ(sim->OpenedCount(), N(100));
    EXPECT_EQ(sim->SkipCounter(), 2);
    EXPECT_EQ(sim->FreeRollsLeft(), N(1));
    EXPECT_EQ(sim->TargetLevel(), 4);
    EXPECT_EQ(sim->StartingGold(), N(1234));
}

// ---- damaged inputs ----

TEST_F(AllInChestOpenerTest, AChanceOfZeroOrNotANumberEndsAtOnce) {
    // A zero or negative card count and odds that are not a number must all end the run at once,
    // or it would search forever for a find that cannot come. NaN needs care because every ordered
    // comparison with it is false, so a test for "zero or less" alone lets it through.
    const std::vector<std::function<void(AllInInputs&)>> damage = {
        [](AllInInputs& in) { in.CardCount = 0; },
        [](AllInInputs& in) { in.TargetRarityOdds = std::numeric_limits<double>::quiet_NaN(); },
        [](AllInInputs& in) { in.CardCount = -3; },
    };
    for (std::size_t i = 0; i < damage.size(); ++i) {
        AllInInputs in = PlainInputs();
        damage[i](in);
        _Log.Clear();
        auto sim = RunHere(in);
        EXPECT_FALSE(sim->IsSuccessful()) << i;
        EXPECT_FALSE(sim->IsRunning()) << i;
        EXPECT_TRUE(sim->NumberOfCarriagesFound().is_zero()) << i;
        EXPECT_TRUE(sim->GoldSpent().is_zero()) << i;
        EXPECT_TRUE(sim->ChestsOpened().is_zero()) << i;
        EXPECT_EQ(_Log.Count("nothing can be found"), 1) << i;
    }
}

// The tier size is a divisor in the chance, so 0 is replaced by 1, with a warning given when the
// simulation is built.
TEST_F(AllInChestOpenerTest, ATierBelowOneCountsAsOne) {
    Request r;
    r.tierSize = 0;
    auto sim = Make(PlainInputs(), r);
    EXPECT_EQ(_Log.Count("[WRN][AllInChestOpener]: The rarity tier of cannon lists 0 kinds; taking 1"), 1);
    AllInChestOpener::Simulate(sim);
    // Runs the work queued for the main thread before the results are read.
    Engine::Deferred::FlushDeferred();
    EXPECT_DOUBLE_EQ(sim->BaseProbability(), AllInChestOpener::CalculateBaseProbability(PlainInputs(), 1, 1));
    EXPECT_LE(sim->BaseProbability(), 1.0015);
}

// ---- starting, stopping, completing ----

TEST_F(AllInChestOpenerTest, RunSimulationWithoutACompletionStartsNothing) {
    Engine::WorkerPool pool(2);
    auto sim = AllInChestOpener::RunSimulation("cannon", N(10), {}, N(0), -1, 1, {}, std::nullopt, 3, PlainInputs(), &pool);
    EXPECT_EQ(sim, nullptr);
    EXPECT_EQ(_Log.Count("without a completion"), 1);
}

TEST_F(AllInChestOpenerTest, ResultReachesTheCompletionOnTheMainThread) {
    Engine::WorkerPool pool(2);
    std::shared_ptr<AllInResult> got;
    int finished = 0;
    auto sim = AllInChestOpener::RunSimulation(
        "cannon", N(10), [&](const std::shared_ptr<AllInResult>& r) { got = r; }, N(0), -1, 2, {}, std::nullopt, 3,
        PlainInputs(), &pool);
    ASSERT_NE(sim, nullptr);
    // Connecting after the start is early enough, because the outcome is delivered only when the
    // main thread pumps below. The lambda refers to the local pointer, so it does not keep the
    // simulation alive through its own signal.
    sim->Finished.Connect([&] {
        ++finished;
        EXPECT_FALSE(sim->IsRunning());
    });
    PumpUntil([&] { return got != nullptr; });
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(got->IsFinished);
    EXPECT_EQ(got->CarriageKey, "cannon");
    EXPECT_EQ(got->TargetLevel, 2);
    EXPECT_EQ(got->CarriagesFound, N(10));
    // The result must carry the same figures as the simulation it was made from.
    EXPECT_EQ(got->GoldSpent, sim->GoldSpent());
    EXPECT_EQ(got->ChestsOpened, sim->ChestsOpened());
    EXPECT_EQ(got->SkipCounter, sim->SkipCounter());
    EXPECT_EQ(got->ProbabilityPerChest, sim->BaseProbability());
    EXPECT_EQ(_Log.Count("[DBG][AllInChestOpener]: All-In Simulation Chest Opener"), 0); // info level: filtered
}

TEST_F(AllInChestOpenerTest, StoppingBeforeTheNextChestStillCompletes) {
    // Both workers are held, so the simulation waits in the queue while it is stopped.
    HeldPool held;
    std::shared_ptr<AllInResult> got;
    auto sim = AllInChestOpener::RunSimulation(
        "cannon", N(10), [&](const std::shared_ptr<AllInResult>& r) { got = r; }, N(0), -1, 1, {}, std::nullopt, 3,
        PlainInputs(), &held.Pool);
    EXPECT_TRUE(sim->IsRunning());
    sim->Stop();
    // Stopping takes effect on the flag at once, even though the task is still queued.
    EXPECT_FALSE(sim->IsRunning());
    // The workers must be let go before pumping, or the completion could never arrive.
    held.Release();
    PumpUntil([&] { return got != nullptr; });
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(got->IsFinished);
    EXPECT_FALSE(sim->IsSuccessful());
    EXPECT_TRUE(got->CarriagesFound.is_zero());
    EXPECT_TRUE(got->GoldSpent.is_zero());
    EXPECT_TRUE(got->ChestsOpened.is_zero());
    // With no finds there is nothing to divide by, and the ratio is printed as 0.00.
    EXPECT_EQ(_Log.Count("(chest/carriage ratio: 0.00)"), 1);
    EXPECT_EQ(_Log.Count("Success=false"), 1);
}

TEST_F(AllInChestOpenerTest, LogLines) {
    Log::LogLevel = Log::Level::Info;
    AllInInputs in = PlainInputs();
    in.PriceModifier = 0.85;
    in.GoldCount = N(1500);
    in.FreeRolls = N(3);
    Request r;
    r.pityCandidates = {"laser", "saw"};
    auto sim = RunHere(in, r);
    // The line lists the candidates after the target has joined them, hence cannon at the end, and
    // shortens 1500 gold to 1.5K.
    EXPECT_EQ(_Log.Count("[INF][AllInChestOpener]: Chest Opener started. Pity candidates = laser, saw, cannon, chest price "
                         "mod = 0.85, starting gold = 1.5K, free rolls = 3"),
              1);
    const std::string opened = sim->ChestsOpened().to_string();
    char ratio[32];
    // The ratio is rebuilt with the same two-decimal format, dividing by the 10 finds of the
    // default request, because the number of chests is random.
    std::snprintf(ratio, sizeof ratio, "%.2f", sim->ChestsOpened().to_double() / 10.0);
    EXPECT_EQ(_Log.Count("[INF][AllInChestOpener]: All-In chest opener finished. Opened " + opened + " chests in "), 1);
    EXPECT_EQ(_Log.Count(std::string("seconds (chest/carriage ratio: ") + ratio + "). Spent "), 1);
    EXPECT_EQ(_Log.Count("Success=true"), 1);
    EXPECT_EQ(_Log.Count("[DBG]"), 0);

    _Log.Clear();
    Log::LogLevel = Log::Level::Debug;
    // The same request is repeated at debug level, where the per-chest pass announces itself;
    // DriverGate in the concurrency tests waits for this wording, so both must change together.
    RunHere(in, r);
    EXPECT_EQ(_Log.Count("[DBG][AllInChestOpener]: Per-chest pass for cannon: 10 to find"), 1);
}
