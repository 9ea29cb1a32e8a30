// The outcome of one all-in simulation, or the sum of several star levels of one all-in, and
// the step that applies a summed total to the run. Shared by reference count: the collector
// keeps one per star level and hands out totals. Filled once (from a finished simulation, or
// by copying), then only read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Util/LargeNumber.h"

class AllInChestOpener;

class AllInResult {
public:
    bool IsFinished = false;         // holds the outcome of a finished simulation
    std::string CarriageKey;         // the carriage kind
    std::int64_t TargetLevel = 0;    // the star level this result reaches
    LargeNumber GoldSpent;           // gold the chests cost
    LargeNumber CarriagesFound;      // chests with the kind (in a total: the summed requirement)
    LargeNumber ChestsAdded;         // added to the run's count of opened chests, in its units
    LargeNumber ChestsSkipped;       // chests without the kind that were skipped
    LargeNumber ChestsOpened;        // ChestsAdded + ChestsSkipped
    LargeNumber FinalChestPrice;     // the next chest's price afterwards, with the all-in modifier
    LargeNumber FreeRollsUsed;       // free rolls spent
    double ProbabilityPerChest = 0.0; // the chance per chest the simulation used
    std::int64_t SkipCounter = 0;    // the skip counter after the last chest

    // Copies all twelve fields into `other` as independent values.
    void CopyTo(AllInResult& other) const;

    // A new record from a finished simulation (main thread: it prices the next chest from the
    // run variables). Asking before the simulation has finished is an error: the record then
    // only says it is not finished.
    static std::shared_ptr<AllInResult> FromSimulation(const AllInChestOpener& simulation);
    // Fills `record` from a finished simulation; with none, or one still running, only clears
    // IsFinished.
    static void Update(AllInResult& record, const AllInChestOpener* simulation);

    // Applies a summed total to the run: skip counters (when skips count on this run), the
    // opened count and the chest price, the gold, the free rolls. Main thread.
    static void UpdateGameVars(const AllInResult& total);
};
