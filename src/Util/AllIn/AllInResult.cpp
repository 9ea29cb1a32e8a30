/*
 * Turns a finished simulation into a record, and a summed total into changes to the run.
 * FromSimulation builds a record through Update, which takes values only once the simulation has
 * stopped running; CopyTo then lets another holder keep its own copy. UpdateGameVars adds to and
 * subtracts from the live counters, so it must run once per total.
 */
#include "Util/AllIn/AllInResult.h"

#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/Log.h"
#include "Util/AllIn/AllInChestOpener.h"

namespace {
const Log& Logger() {
    static const Log log("AllInResult");
    return log;
}
} // namespace

void AllInResult::CopyTo(AllInResult& other) const {
    other.IsFinished = IsFinished;
    other.CarriageKey = CarriageKey;
    other.TargetLevel = TargetLevel;
    other.GoldSpent = GoldSpent.duplicate();
    other.CarriagesFound = CarriagesFound.duplicate();
    other.ChestsAdded = ChestsAdded.duplicate();
    other.ChestsSkipped = ChestsSkipped.duplicate();
    other.ChestsOpened = ChestsOpened.duplicate();
    other.FinalChestPrice = FinalChestPrice.duplicate();
    other.FreeRollsUsed = FreeRollsUsed.duplicate();
    other.ProbabilityPerChest = ProbabilityPerChest;
    other.SkipCounter = SkipCounter;
}

std::shared_ptr<AllInResult> AllInResult::FromSimulation(const AllInChestOpener& simulation) {
    auto record = std::make_shared<AllInResult>();
    if (simulation.IsRunning())
        Logger().Error("A result was asked of the simulation for {} before it finished", simulation.TargetKey());
    Update(*record, &simulation);
    return record;
}

void AllInResult::Update(AllInResult& record, const AllInChestOpener* simulation) {
    // The worker task writes the simulation's fields until it ends, so nothing else is read before
    // this check.
    if (!simulation || simulation->IsRunning()) {
        record.IsFinished = false;
        return;
    }
    // Set ahead of the values, so a record being filled must not yet be visible to another thread.
    record.IsFinished = true;
    record.GoldSpent = simulation->GoldSpent();
    record.CarriagesFound = simulation->NumberOfCarriagesFound();
    record.CarriageKey = simulation->TargetKey();
    record.TargetLevel = simulation->TargetLevel();
    record.ChestsOpened = simulation->ChestsOpened();
    record.ChestsAdded = simulation->ChestsAdded();
    record.ChestsSkipped = simulation->ChestsSkipped();
    record.FreeRollsUsed = simulation->FreeRollsUsed();
    // Priced from the simulation's own opened count, because the run's count has not moved yet.
    record.FinalChestPrice = GameVars::CalculateGoldRequiredToOpenChest(&simulation->OpenedCount(), simulation->PriceModifier());
    record.ProbabilityPerChest = simulation->BaseProbability();
    record.SkipCounter = simulation->SkipCounter();
}

void AllInResult::UpdateGameVars(const AllInResult& total) {
    if (GameVars::IncreaseOpenedChestsEverySkippedChests > 0) {
        // The counter is a state and is replaced, while the skipped chests are a sum and are
        // added.
        GameVars::ChestSkipCounter = total.SkipCounter;
        GameVars::ChestsSkipped.mutable_add(total.ChestsSkipped);
    }

    // Already in the units of the count: no further factor.
    GameVars::ChestsOpened.mutable_add(total.ChestsAdded);
    // Must follow the change of the opened count, from which the price is derived.
    GameVars::RecalculateGoldRequiredToOpenChest();

    if (!Cheats::InfiniteMoney) {
        GameVars::GoldCount.mutable_subtract(total.GoldSpent);
        if (GameVars::GoldCount.is_negative()) {
            Logger().Error("Gold count unexpectedly negative in UpdateGameVars!");
            GameVars::GoldCount.mutable_set_zero();
        }
    }
    GameVars::IsGoldMaxValue = false;

    const LargeNumber before = GameVars::FreeRolls;
    LargeNumber left = before.subtract(total.FreeRollsUsed);
    if (Log::IsEnabled(Log::Level::Debug))
        Logger().Debug("{} free rolls - {} used = {} free rolls", before.to_string(), total.FreeRollsUsed.to_string(),
                       left.max_zero().to_string());
    // With 5 rolls held and 7 used the difference is -2; it is logged and the run keeps 0.
    if (left.is_negative()) {
        Logger().Error("Free roll count is unexpectedly negative in UpdateGameVars!");
        left.mutable_set_zero();
    }
    GameVars::FreeRolls = left;
}
