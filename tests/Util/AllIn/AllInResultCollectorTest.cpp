// The all-in result collector on a fixture train, headless: the chests each level needs, the
// levels simulated in order each from where the one below ended, stored levels answered at
// once, the sums and the total, affordability, the error cases, cancellation and hand-over to
// a waiting request, a freed collector, and progress on a pool with one thread held.
#include <gtest/gtest.h>

#include <latch>
#include <optional>

#include "Engine/Core/Deferred.h"
#include "Engine/Jobs/WorkerPool.h"
#include "GameObjects/Train/TrainDb.h"
#include "Support/HeldRelics.h"
#include "Util/AllIn/AllInChestOpener.h"
#include "Util/AllIn/AllInCollectorFixture.h"
#include "Util/AllIn/AllInInputs.h"

namespace {
// Drives a collector through selections and target changes, stepping the scene tree by hand
// because results and finish signals reach the listeners during those frames. Most tests share one
// pattern: set the run variables, make a collector, select "cannon" and wait, perhaps raise the
// target and wait again, then compare the stored results with the answers. The fixture's listeners
// note collected levels, their keys and the number of finishes, so a test can tell a quiet end
// from an announced one. Expected values come either from worked numbers or from running the chest
// opener directly with the same inputs.
LargeNumber N(std::int64_t v) { return LargeNumber::from_int(v); }

// Compares doubles exactly as well, because two simulations with the same seed and inputs must
// agree to the last bit. The trace text tells which pair failed, as the same checks run for
// several levels.
void ExpectSame(const AllInResult& a, const AllInResult& b, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(a.IsFinished, b.IsFinished);
    EXPECT_EQ(a.CarriageKey, b.CarriageKey);
    EXPECT_EQ(a.TargetLevel, b.TargetLevel);
    EXPECT_EQ(a.GoldSpent, b.GoldSpent);
    EXPECT_EQ(a.CarriagesFound, b.CarriagesFound);
    EXPECT_EQ(a.ChestsAdded, b.ChestsAdded);
    EXPECT_EQ(a.ChestsSkipped, b.ChestsSkipped);
    EXPECT_EQ(a.ChestsOpened, b.ChestsOpened);
    EXPECT_EQ(a.FinalChestPrice, b.FinalChestPrice);
    EXPECT_EQ(a.FreeRollsUsed, b.FreeRollsUsed);
    EXPECT_EQ(a.ProbabilityPerChest, b.ProbabilityPerChest);
    EXPECT_EQ(a.SkipCounter, b.SkipCounter);
}

class AllInResultCollectorTest : public AllInCollectorFixture {
protected:
    // The record a request for "cannon" hands its simulations, read of the run the way the
    // dialog's player would see it, with the pinned seed.
    AllInInputs CannonInputs(std::vector<std::string>& pity, std::int64_t& tier) {
        // The seed is pinned before the run variables are read, so the record and the collector's
        // own requests draw the same random sequence.
        PinSeed();
        AllInInputs in = AllInInputs::FromGameVars();
        in.HighestStarLevel = 2;
        in.OneStarTotal = N(4);
        const CarriageQuality rarity = TrainDb::GetCarriageRarity("cannon");
        for (const auto& [quality, odds] : TrainDb::GetUpgradedProbabilityTable())
            if (quality == rarity) in.TargetRarityOdds = odds;
        // The tier size is looked up in the cache by rarity, so the cache has to be built before
        // the lookup.
        pity = TrainDb::GetPityCandidateKeys();
        TrainDb::BuildAllInCache();
        tier = static_cast<std::int64_t>(TrainDb::_AllInCarriagesByRarity[rarity].size());
        return in;
    }
};

// ---- requirements ----

TEST_F(AllInResultCollectorTest, ChestsNeededPerLevelCountWhatTheTrainHoldsOnlyForTheFirstLevel) {
    using C = AllInResultCollector;
    // Debug level, because a [DBG] line is counted below.
    Log::LogLevel = Log::Level::Debug;
    // f = 1: highest 2 with 4 one-star carriages.
    EXPECT_EQ(C::GetNumberOfCarriagesRequiredToReachTarget("cannon"), N(5));
    EXPECT_EQ(C::GetNumberOfCarriagesRequiredToReachTarget("cannon", 2), N(5));
    // Level 4 takes the full 27, with nothing held subtracted, so the total from 2 to 4 is 5 + 27
    // = 32.
    EXPECT_EQ(C::GetNumberOfCarriagesRequiredToReachTarget("cannon", 3), N(27));
    EXPECT_EQ(C::GetTotalNumberOfCarriagesRequired("cannon", 2, 4), N(32));
    EXPECT_EQ(log.Count("[DBG][AllInResultCollector]: GetTotalNumberOfCarriagesRequired(cannon, 2, 4) = 32"), 1);
    // An empty range needs nothing.
    EXPECT_EQ(C::GetTotalNumberOfCarriagesRequired("cannon", 2, 2), N(0));

    // Shop level 2 (f = 3) with one 2-star carriage.
    for (TrainCarriage* c : std::vector<TrainCarriage*>(train->Carriages.begin() + 1, train->Carriages.end()))
        train->Remove(c);
    Put("cannon", 2);
    GameVars::ChestPriceIncreaseFactor = 3;
    // The 2-star carriage is worth three one-star ones, so 9 - 3 = 6 are missing, and at three
    // carriages per chest that is 2 chests. The next level needs 27 / 3 = 9, and together they
    // make 11.
    EXPECT_EQ(C::GetNumberOfCarriagesRequiredToReachTarget("cannon", 2), N(2));
    EXPECT_EQ(C::GetNumberOfCarriagesRequiredToReachTarget("cannon", 3), N(9));
    EXPECT_EQ(C::GetTotalNumberOfCarriagesRequired("cannon", 2, 4), N(11));

    // A damaged shop factor counts as 1 rather than dividing by zero.
    GameVars::ChestPriceIncreaseFactor = 0;
    // With the factor taken as 1, the 6 missing carriages need 6 chests.
    EXPECT_EQ(C::GetNumberOfCarriagesRequiredToReachTarget("cannon", 2), N(6));
    EXPECT_EQ(log.Count("Carriages per chest is 0; counting 1"), 1);
}

// ---- requests ----

TEST_F(AllInResultCollectorTest, SelectingAKindCalculatesTheLevelAboveItsHighestAndFinishesOnTheMainThread) {
    AllInResultCollector& c = Make();
    PinSeed();
    // Selecting a kind is itself a request: the start becomes the highest level held, the target
    // one above it, and the calculation is under way before the call returns.
    c.SetCarriageKey("cannon");
    EXPECT_TRUE(c.IsCalculating());
    EXPECT_EQ(c.GetCarriageKey(), "cannon");
    EXPECT_EQ(c.GetStartingLevel(), 2);
    EXPECT_EQ(c.GetTargetLevel(), 3);
    ASSERT_TRUE(StepUntil([&] { return finished == 1; }));
    EXPECT_FALSE(calculatingOnFinish) << "a listener to CalculationFinished sees the calculation over";
    EXPECT_EQ(collected, std::vector<std::int64_t>{3});
    EXPECT_TRUE(seenCalculatingOnCollect);

    // The map is copied here, and its shared pointers keep the records alive for the checks that
    // follow.
    const auto results = c.GetResults();
    ASSERT_EQ(results.size(), 1u);
    const AllInResult& r = *results.at(3);
    EXPECT_TRUE(r.IsFinished);
    EXPECT_EQ(r.CarriageKey, "cannon");
    EXPECT_EQ(r.TargetLevel, 3);
    EXPECT_EQ(r.CarriagesFound, N(5));
    EXPECT_TRUE(c.HasCalculatedLevel(3));
    EXPECT_FALSE(c.HasCalculatedLevel(4));
    EXPECT_EQ(c.GetFinalChestPrice(), r.FinalChestPrice);

    // Selecting the same kind at the same highest level keeps everything and starts nothing.
    c.SetCarriageKey("cannon");
    // No calculation and, after a further frame, no second finish signal: an unchanged selection
    // is not even answered again, unlike a lowered target, which does raise the signal.
    EXPECT_FALSE(c.IsCalculating());
    EXPECT_EQ(c.GetResults().size(), 1u);
    tree->Step(1.0 / 60.0);
    EXPECT_EQ(finished, 1);
}

// Builds the expected chain by hand, feeding each simulation the chests, free rolls and skip
// counter left by the one below, then asks the collector for the same levels in two ways. If a
// request forgot the state of the levels already stored, the second way would differ from the
// first.
TEST_F(AllInResultCollectorTest, EachLevelStartsWhereTheLevelBelowEndedInOneRequestOrInLaterOnes) {
    // Two free rolls, a skip threshold and a skip counter under way, so that every carried
    // value shows.
    GameVars::FreeRolls = N(2);
    GameVars::IncreaseOpenedChestsEverySkippedChests = 3;
    GameVars::ChestSkipCounter = 1;
    GameVars::ChestsOpened = N(7);

    // What the three levels must be: each simulation started from the previous one's end.
    std::vector<std::string> pity;
    std::int64_t tier = 0;
    const AllInInputs in = CannonInputs(pity, tier);
    std::map<std::int64_t, std::shared_ptr<AllInResult>> expected;
    LargeNumber added, used;
    // The first level has no level below to hand it a counter and is given -1; the later ones get
    // the SkipCounter of the result before them.
    std::int64_t skip = -1;
    // 9 - 4 held = 5 for level 3, then the full 27 and 81.
    const std::map<std::int64_t, std::int64_t> requirement{{3, 5}, {4, 27}, {5, 81}};
    for (const auto& [level, need] : requirement) {
        // Chests added so far and free rolls still left are passed in as running values. If level
        // 3 uses both rolls, level 4 is created with 2 - 2 = 0.
        auto sim = AllInChestOpener::Create("cannon", N(need), added, skip, level, pity, in.FreeRolls.subtract(used), tier, in);
        AllInChestOpener::Simulate(sim);
        // Work the simulation deferred has to run before its result is read, since only a finished
        // simulation fills a record.
        Engine::Deferred::FlushDeferred();
        expected[level] = AllInResult::FromSimulation(*sim);
        // These sums are updated after each level, so the map's ascending order of levels is what
        // makes the chain correct.
        added.mutable_add(expected[level]->ChestsAdded);
        used.mutable_add(expected[level]->FreeRollsUsed);
        skip = expected[level]->SkipCounter;
    }
    // If a roll were left over, the next check could not show that the spent rolls are carried
    // upward.
    ASSERT_EQ(expected[3]->FreeRollsUsed, N(2)) << "the fixture should spend both free rolls on the first level";
    EXPECT_EQ(expected[4]->FreeRollsUsed, N(0));

    // S + 1, then S + 3 in one request.
    AllInResultCollector& c = Make();
    ASSERT_TRUE(SelectAndWait("cannon"));
    // Level 3 is already stored, so this request simulates 4 and 5 only. The collected list shows
    // each level arriving once, and the two requests give two finishes.
    ASSERT_TRUE(RequestAndWait(5));
    EXPECT_EQ(collected, (std::vector<std::int64_t>{3, 4, 5}));
    EXPECT_EQ(finished, 2);
    auto once = c.GetResults();
    ASSERT_EQ(once.size(), 3u);
    for (const auto& [level, result] : expected) ExpectSame(*once.at(level), *result, "one request, level " + std::to_string(level));

    // The same three levels, one request each.
    c.Clear();
    collected.clear();
    ASSERT_TRUE(SelectAndWait("cannon"));
    ASSERT_TRUE(RequestAndWait(4));
    ASSERT_TRUE(RequestAndWait(5));
    EXPECT_EQ(collected, (std::vector<std::int64_t>{3, 4, 5}));
    auto apart = c.GetResults();
    ASSERT_EQ(apart.size(), 3u);
    for (const auto& [level, result] : expected) ExpectSame(*apart.at(level), *result, "later requests, level " + std::to_string(level));
}

// Checks that sums, average, price and total follow the current target and not everything that is
// stored. Both levels stay in the map throughout; only the range that is read changes.
TEST_F(AllInResultCollectorTest, LoweringTheTargetNarrowsEveryAnswerAndRaisingItAgainAnswersAtOnce) {
    GameVars::FreeRolls = N(1);
    AllInResultCollector& c = Make();
    ASSERT_TRUE(SelectAndWait("cannon"));
    ASSERT_TRUE(RequestAndWait(4));
    const auto results = c.GetResults();
    const AllInResult& r3 = *results.at(3);
    const AllInResult& r4 = *results.at(4);
    // With a probability of zero the average of both levels and the value of level 3 alone would
    // look the same.
    ASSERT_NE(r3.ProbabilityPerChest, 0.0);

    EXPECT_EQ(c.CalculateTotalGoldSpent(), r3.GoldSpent.add(r4.GoldSpent));
    EXPECT_EQ(c.CalculateTotalNumberOfChestsOpened(), r3.ChestsOpened.add(r4.ChestsOpened));
    // The plain mean over the levels up to the target, not weighted by how many chests each one
    // opened.
    EXPECT_DOUBLE_EQ(c.CalculateBaseProbability(), (r3.ProbabilityPerChest + r4.ProbabilityPerChest) / 2.0);
    EXPECT_EQ(c.GetFinalChestPrice(), r4.FinalChestPrice);

    const int before = finished;
    collected.clear();
    // A stored level takes the short path: no task and no ResultCollected, just a
    // CalculationFinished in the next frame. Callers can therefore wait for the signal in either
    // case.
    c.SetTargetLevel(3);
    EXPECT_FALSE(c.IsCalculating()) << "a stored level starts no calculation";
    EXPECT_EQ(finished, before) << "the answer comes at the end of the frame";
    tree->Step(1.0 / 60.0);
    EXPECT_EQ(finished, before + 1);
    EXPECT_TRUE(collected.empty());

    EXPECT_EQ(c.CalculateTotalGoldSpent(), r3.GoldSpent);
    EXPECT_EQ(c.CalculateTotalNumberOfChestsOpened(), r3.ChestsOpened);
    EXPECT_DOUBLE_EQ(c.CalculateBaseProbability(), r3.ProbabilityPerChest);
    EXPECT_EQ(c.GetFinalChestPrice(), r3.FinalChestPrice);
    const auto total = c.CalculateTotalResult();
    ASSERT_NE(total, nullptr);
    // A total over a single level must equal that level's own record in every field, so a copy of
    // level 3 serves as the expected value.
    ExpectSame(*total, [&] {
        AllInResult only;
        r3.CopyTo(only);
        return only;
    }(), "total of level 3 alone");
    EXPECT_EQ(c.GetResults().size(), 2u) << "the higher level is kept for later";

    c.SetTargetLevel(4);
    EXPECT_FALSE(c.IsCalculating());
    tree->Step(1.0 / 60.0);
    EXPECT_EQ(finished, before + 2);
    EXPECT_TRUE(collected.empty());
    EXPECT_EQ(c.GetFinalChestPrice(), r4.FinalChestPrice);
}

// Separates the fields that are added up over the levels from those that only make sense for the
// last one: final price, skip counter and probability per chest.
TEST_F(AllInResultCollectorTest, TheTotalSumsTheCountsAndTakesTheRestFromTheTopLevel) {
    GameVars::FreeRolls = N(3);
    GameVars::IncreaseOpenedChestsEverySkippedChests = 4;
    AllInResultCollector& c = Make();
    ASSERT_TRUE(SelectAndWait("cannon"));
    ASSERT_TRUE(RequestAndWait(4));
    const auto results = c.GetResults();
    const AllInResult& r3 = *results.at(3);
    const AllInResult& r4 = *results.at(4);

    Log::LogLevel = Log::Level::Debug;
    const auto total = c.CalculateTotalResult();
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->IsFinished);
    EXPECT_EQ(total->CarriageKey, "cannon");
    EXPECT_EQ(total->TargetLevel, 4);
    // The first level needs only 5 because of what the train holds; the second needs all 27.
    EXPECT_EQ(total->CarriagesFound, N(32)) << "the summed requirement, 5 + 27";
    EXPECT_EQ(total->GoldSpent, r3.GoldSpent.add(r4.GoldSpent));
    EXPECT_EQ(total->ChestsAdded, r3.ChestsAdded.add(r4.ChestsAdded));
    EXPECT_EQ(total->ChestsOpened, r3.ChestsOpened.add(r4.ChestsOpened));
    EXPECT_EQ(total->ChestsSkipped, r3.ChestsSkipped.add(r4.ChestsSkipped));
    EXPECT_EQ(total->FreeRollsUsed, N(3));
    EXPECT_EQ(total->FinalChestPrice, r4.FinalChestPrice);
    EXPECT_EQ(total->SkipCounter, r4.SkipCounter);
    // The total carries the top level's probability, whereas CalculateBaseProbability gives the
    // mean over the levels. The two differ as soon as the levels do.
    EXPECT_EQ(total->ProbabilityPerChest, r4.ProbabilityPerChest);
    EXPECT_EQ(log.Count(fmt::format("Overall results: StartingLevel=2, TargetLevel=4, CarriagesFound=32, GoldSpent={}, "
                                    "ChestsOpened={}, FreeRollsUsed=3",
                                    total->GoldSpent.to_string(), total->ChestsOpened.to_string())),
              1);

    // Free rolls spent elsewhere meanwhile: the total never uses more than the run holds.
    GameVars::FreeRolls = N(1);
    // The stored results still add up to 3 rolls, but the run now holds 1, so the total reports 1.
    // The error line is counted once although the total was computed twice, since the first call
    // was within the limit.
    const auto clamped = c.CalculateTotalResult();
    EXPECT_EQ(clamped->FreeRollsUsed, N(1));
    EXPECT_EQ(log.Count("More free rolls used than there are free rolls!"), 1);
}

// Two conditions must both hold: the level has a stored result, and the gold in hand covers the
// cost. Before any selection nothing is stored and the answer is no.
TEST_F(AllInResultCollectorTest, AffordingALevelNeedsItStoredAndItsGoldInHand) {
    AllInResultCollector& c = Make();
    EXPECT_FALSE(c.CanAffordToLevelTo(3));
    ASSERT_TRUE(SelectAndWait("cannon"));
    const LargeNumber gold = c.CalculateTotalGoldSpent();
    // A positive cost keeps the case with one gold too few from going below zero.
    ASSERT_TRUE(gold.is_greater_than_zero());

    struct Case {
        LargeNumber held;
        std::int64_t level;
        bool affordable;
    };
    // Exactly the cost is enough and one less is not. Level 4 is refused even with a million to
    // spare, because its cost has not been calculated.
    for (const Case& k : {Case{gold, 3, true}, Case{gold.add_int(1), 3, true}, Case{gold.subtract(N(1)), 3, false},
                          Case{gold.add_int(1'000'000), 4, false}}) {
        GameVars::GoldCount = k.held;
        EXPECT_EQ(c.CanAffordToLevelTo(k.level), k.affordable) << k.held.to_string() << " gold, level " << k.level;
    }
}

// Asking too early gives neutral answers: price 0, a null total and probability 0. A request that
// can't be met leaves the selection, the target and the stored results as they were.
TEST_F(AllInResultCollectorTest, MisuseIsLoggedAndChangesNothing) {
    AllInResultCollector& c = Make();
    // Before any result.
    EXPECT_EQ(c.GetFinalChestPrice(), N(0));
    EXPECT_EQ(log.Count("[ERR][AllInResultCollector]: 'GetNewChestPrice()' called before calculation was finished!"), 1);
    EXPECT_EQ(c.CalculateTotalResult(), nullptr);
    EXPECT_EQ(c.CalculateBaseProbability(), 0.0);
    c.SetTargetLevel(3);
    EXPECT_FALSE(c.IsCalculating()) << "no kind is selected";

    ASSERT_TRUE(SelectAndWait("cannon"));
    const auto before = c.GetResults();
    // Level 1 lies below the start of 2, so the request is turned down and the target stays at 3.
    c.SetTargetLevel(1);
    EXPECT_EQ(log.Count("[ERR][AllInResultCollector]: Invalid target level '1' (less than StartingLevel '2')"), 1);
    EXPECT_EQ(c.GetTargetLevel(), 3);
    EXPECT_FALSE(c.IsCalculating());
    // The maps hold shared pointers, so equality here means the very same records and not merely
    // equal ones.
    EXPECT_EQ(c.GetResults(), before);
    tree->Step(1.0 / 60.0);
    EXPECT_EQ(finished, 1);
}

// The starting level is a valid target but never has a stored result, so it goes through a
// calculation that collects nothing. It still has to finish, or a caller waiting for the signal
// would hang.
TEST_F(AllInResultCollectorTest, RequestingTheStartingLevelItselfStoresNothingAndFinishes) {
    AllInResultCollector& c = Make();
    ASSERT_TRUE(SelectAndWait("cannon"));
    collected.clear();
    c.SetTargetLevel(2);
    EXPECT_TRUE(c.IsCalculating());
    ASSERT_TRUE(StepUntil([&] { return finished == 2; }));
    EXPECT_FALSE(c.IsCalculating());
    EXPECT_TRUE(collected.empty());
    // Level 3 from the first request stays stored although it is now above the target.
    EXPECT_EQ(c.GetResults().size(), 1u);
    EXPECT_EQ(c.CalculateTotalResult(), nullptr) << "no level lies above the start and at most the target";
}

// Each round uses a new collector, so nothing stored can carry over and equality rests on the seed
// and inputs alone. The shared pointers keep both totals alive for the comparison.
TEST_F(AllInResultCollectorTest, TheSamePinnedRequestGivesTheSameTotal) {
    GameVars::FreeRolls = N(2);
    std::vector<std::shared_ptr<AllInResult>> totals;
    for (int run = 0; run < 2; ++run) {
        AllInResultCollector& c = Make();
        ASSERT_TRUE(SelectAndWait("cannon"));
        ASSERT_TRUE(RequestAndWait(5));
        totals.push_back(c.CalculateTotalResult());
        ASSERT_NE(totals.back(), nullptr);
    }
    ExpectSame(*totals[0], *totals[1], "two runs");
}

TEST_F(AllInResultCollectorTest, TheRelicsAndTheRarityTierReachTheSimulation) {
    // The kind's rarity tier is every unlocked kind of its rarity: with three unlocked, the
    // chance per chest is that of a three-kind tier.
    const CarriageQuality rarity = TrainDb::GetCarriageRarity("cannon");
    int unlocked = 0;
    for (const auto& row : TrainDb::Carriages()) {
        // Kinds of other rarities all stay unlocked, while those of cannon's rarity are kept until
        // three are unlocked.
        const bool keep = TrainDb::GetCarriageRarity(row.Key) != rarity || unlocked < 3;
        if (TrainDb::GetCarriageRarity(row.Key) == rarity && keep) ++unlocked;
        TrainDb::_IsUnlockedCache[row.Key] = keep;
    }
    ASSERT_EQ(unlocked, 3);
    GameVars::PityChance = 0.2;

    std::vector<std::string> pity;
    std::int64_t tier = 0;
    AllInInputs in = CannonInputs(pity, tier);
    ASSERT_EQ(tier, 3);
    std::vector<std::string> candidates = pity;
    // The selected kind counts as a candidate even when the pity list lacks it, and it must not be
    // counted twice when the list has it.
    if (std::find(candidates.begin(), candidates.end(), "cannon") == candidates.end()) candidates.push_back("cannon");

    HeldRelics relics;
    struct Case {
        const char* relic;
        int pityRolls;
        double upgrade;
    };
    // The relics are held outside the loop and pile up: the third case still has the two pity
    // rolls of double_dice and adds an upgrade chance of 0.15.
    for (const Case& k : {Case{nullptr, 1, 0.0}, Case{"double_dice", 2, 0.0}, Case{"sweetened_deal", 2, 0.15}}) {
        if (k.relic) {
            ASSERT_TRUE(relics.Hold(k.relic));
        }
        in.PityRolls = k.pityRolls;
        in.UpgradeChance = k.upgrade;
        // A new collector for each case, because reselecting the same kind at the same level would
        // keep the result calculated with the earlier relics.
        AllInResultCollector& c = Make();
        ASSERT_TRUE(SelectAndWait("cannon"));
        EXPECT_DOUBLE_EQ(c.GetResults().at(3)->ProbabilityPerChest,
                         AllInChestOpener::CalculateBaseProbability(in, candidates.size(), 3))
            << (k.relic ? k.relic : "no relic");
    }
}

// ---- cancellation and hand-over ----

TEST_F(AllInResultCollectorTest, ANewSelectionDuringACalculationRunsOnceTheOldTaskHasEnded) {
    // Replaces a selection while its first level is under way. The flag stays up across the
    // change, so listeners see one calculation that ends once, with results of the new kind only.
    AllInResultCollector& c = Make();
    PinSeed();
    c.SetCarriageKey("cannon");
    c.SetTargetLevel(4); // waits behind the first level; dropped with its selection
    ASSERT_TRUE(c.IsCalculating());
    // The old task cannot finish a level before the main thread's next frame.
    c.SetCarriageKey("saw");
    EXPECT_TRUE(c.IsCalculating());
    // The train's highest saw is level 1, so the only level expected is 2.
    EXPECT_EQ(c.GetStartingLevel(), 1);
    ASSERT_TRUE(StepUntil([&] { return finished == 1 && !c.IsCalculating(); }));
    // The extra frames give a late result or finish of the dropped selection the chance to show
    // itself.
    for (int i = 0; i < 10; ++i) tree->Step(1.0 / 60.0);

    EXPECT_EQ(finished, 1) << "the cancelled calculation raises nothing";
    EXPECT_EQ(collectedKeys, std::vector<std::string>{"saw"});
    const auto results = c.GetResults();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.at(2)->CarriageKey, "saw");
    EXPECT_FALSE(c.IsCalculating());
}

// Clear empties the key and the results but can't stop the running task on the spot; the flag
// falls only when that task has ended. No finish is raised, yet questions that were waiting must
// be answered, or their callers would wait forever.
TEST_F(AllInResultCollectorTest, ClearDuringACalculationEndsItQuietlyAndFreesTheWaitingRequests) {
    AllInResultCollector& c = Make();
    // Starts at -1 so that an answer of 0 can be told from no answer at all.
    double probability = -1.0;
    int asked = 0;
    c.SetCarriageKey("cannon");
    c.SetTargetLevel(5);
    c.CalculateBaseProbabilityAsync([&](double p) {
        probability = p;
        ++asked;
    });
    EXPECT_EQ(asked, 0) << "asked while calculating";
    c.Clear();
    EXPECT_TRUE(c.IsCalculating()) << "Clear leaves the flag to the task's end";
    ASSERT_TRUE(StepUntil([&] { return !c.IsCalculating(); }));
    for (int i = 0; i < 10; ++i) tree->Step(1.0 / 60.0);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(collected.empty());
    EXPECT_TRUE(c.GetResults().empty());
    EXPECT_EQ(c.GetCarriageKey(), "");
    EXPECT_EQ(asked, 1) << "a waiting question is answered once the collector is idle";
    // With no results left, the answer is the same 0 as for a collector that never calculated.
    EXPECT_EQ(probability, 0.0);

    // The collector works as before.
    ASSERT_TRUE(SelectAndWait("cannon"));
    EXPECT_EQ(collected, std::vector<std::int64_t>{3});
}

// Questions asked during a calculation are queued and answered in the order asked, after the
// finish signal. On an idle collector the callback runs inside the call itself.
TEST_F(AllInResultCollectorTest, AsyncQuestionsAreAnsweredAtOnceWhenIdleOtherwiseAfterTheCalculation) {
    AllInResultCollector& c = Make();
    std::vector<std::string> answers;
    c.SetCarriageKey("cannon");
    c.GetFinalChestPriceAsync([&](LargeNumber price) {
        answers.push_back("price " + price.to_string());
        // Checked inside the callback, because only there can it show that the finish listener ran
        // before the answer.
        EXPECT_EQ(finished, 1);
    });
    c.CalculateBaseProbabilityAsync([&](double p) { answers.push_back(p > 0.0 ? "p" : "no p"); });
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(StepUntil([&] { return finished == 1; }));
    const auto r3 = c.GetResults().at(3);
    EXPECT_EQ(answers, (std::vector<std::string>{"price " + r3->FinalChestPrice.to_string(), "p"}));
    // No frame is stepped before the next check, so the answer must already be there when the call
    // returns.
    c.CalculateBaseProbabilityAsync([&](double p) { answers.push_back(p == r3->ProbabilityPerChest ? "same p" : "other"); });
    EXPECT_EQ(answers.back(), "same p");
}

TEST_F(AllInResultCollectorTest, AListenerMayCloseTheDialogWhenTheCalculationFinishes) {
    AllInResultCollector& c = Make();
    int answered = 0;
    // The listener destroys the collector while its own signal is being raised. Everything that
    // would follow, here the waiting level 4 and the queued question, has to be given up without
    // touching the freed object.
    c.CalculationFinished.Connect([this] { collector.reset(); });
    c.SetCarriageKey("cannon");
    c.SetTargetLevel(4); // waits behind the first level
    c.CalculateBaseProbabilityAsync([&](double) { ++answered; });
    ASSERT_TRUE(StepUntil([&] { return collector == nullptr; }));
    // From here on the reference c no longer refers to a living collector, so only the fixture's
    // and the test's own variables are read.
    for (int f = 0; f < 10; ++f) {
        tree->Step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(answered, 0) << "nobody is left to answer";
    EXPECT_EQ(collected, std::vector<std::int64_t>{3});
}

TEST_F(AllInResultCollectorTest, ACollectorFreedMidCalculationLeavesItsTaskToEndCleanly) {
    // Declared outside the loop so that the pool outlives each collector and the tasks they leave
    // behind.
    Engine::WorkerPool pool(2);
    for (int round = 0; round < 20; ++round) {
        auto c = std::make_unique<AllInResultCollector>("AllInResultCollector", &pool);
        int signals = 0;
        c->ResultCollected.Connect([&](std::int64_t, std::shared_ptr<const AllInResult>) { ++signals; });
        c->CalculationFinished.Connect([&] { ++signals; });
        c->SetCarriageKey("cannon");
        c->SetTargetLevel(6);
        // Let it get under way for a frame or two on some rounds.
        for (int f = 0; f < round % 3; ++f) tree->Step(1.0 / 60.0);
        c.reset();
        for (int f = 0; f < 5; ++f) {
            tree->Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(signals, 0) << round;
    }
    // The old tasks end without the main thread's help.
    pool.WaitForRunningTasks();
    // These frames run whatever the old tasks deferred for the main thread, after their collectors
    // are gone.
    for (int f = 0; f < 5; ++f) tree->Step(1.0 / 60.0);
    EXPECT_EQ(log.Count("[ERR]"), 0);
}

// Guards against a request that occupies one thread while waiting for work on another. With one of
// the two threads blocked, all levels have to get by on the one that is left.
TEST_F(AllInResultCollectorTest, FiveLevelsCompleteOnTheSmallestPoolWithOneThreadHeld) {
    Engine::WorkerPool pool(1);
    ASSERT_EQ(pool.GetThreadCount(), 2u);
    std::latch started{1}, release{1};
    pool.Submit([&](const Engine::CancelToken&) {
        started.count_down();
        release.wait();
    });
    // Waits until the blocking job really occupies a thread; otherwise the request could start
    // with both free.
    started.wait();

    Make(&pool);
    ASSERT_TRUE(SelectAndWait("cannon"));
    // The outcome is kept in a variable so that the held thread is released before the assertion
    // can leave the test.
    const bool done = RequestAndWait(7);
    release.count_down();
    ASSERT_TRUE(done) << "the request waited for a thread that never came";
    EXPECT_EQ(collected, (std::vector<std::int64_t>{3, 4, 5, 6, 7}));
    // The collector belongs to the fixture and would outlive this local pool, so it is freed
    // first.
    collector.reset();
    pool.WaitForRunningTasks();
}

} // namespace
