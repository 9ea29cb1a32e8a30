// The all-in dialog's result collector: for the selected carriage kind it simulates every star
// level from the one above the kind's present highest up to the requested target, one level
// after another on a worker task, each level starting where the one below ended (opened
// count, skip counter, free rolls left); it keeps the results per level and answers the
// dialog's questions (gold, final chest price, chance per chest, chests, the summed total).
//
// Threads: every public operation runs on the main thread. A request reads the live run there
// once (an AllInInputs record, the pity candidates, the rarity tier's size) and hands that to
// one normal-priority worker task, which runs each level's simulation on its own high-priority
// task and waits for it through the pool (so a pool whose other threads are all busy still
// makes progress). Results and signals reach the main thread only by deferred calls.
//
// Ownership: the selection, the results, the cancel flag and a generation number live in a
// block shared by the collector and its tasks, so a task still running when the dialog closes
// touches nothing that is gone; deferred calls hold that block, never the collector, and
// reach the collector only while it lives. At most one calculation runs at a time; requests
// made meanwhile wait their turn, and those made under a selection that has since been cleared
// or replaced are dropped. A cancelled calculation stores nothing and raises nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"
#include "Util/AllIn/AllInResult.h"
#include "Util/LargeNumber.h"

namespace Engine {
class CancelToken;
class WorkerPool;
} // namespace Engine

class AllInResultCollector : public Engine::Node {
public:
    using ResultMap = std::map<std::int64_t, std::shared_ptr<const AllInResult>>;

    // No pool means the process-wide one; a given pool must outlive the collector's tasks.
    explicit AllInResultCollector(std::string name = "AllInResultCollector", Engine::WorkerPool* pool = nullptr);
    // Cancels as Clear does; a task still running stores nothing and raises nothing.
    ~AllInResultCollector() override;
    AllInResultCollector(const AllInResultCollector&) = delete;
    AllInResultCollector& operator=(const AllInResultCollector&) = delete;

    // ---- the selection ----
    // Selects a kind that is on the train and requests the level above its highest; the same
    // kind at the same highest level keeps everything stored.
    void SetCarriageKey(const std::string& key);
    std::string GetCarriageKey() const;
    // Requests a star level: answered at once when stored, otherwise calculated (after the
    // calculation running now, if any).
    void SetTargetLevel(std::int64_t level);
    std::int64_t GetTargetLevel() const;
    // The kind's highest star level on the train when it was selected (0 for none).
    std::int64_t GetStartingLevel() const;
    // The finished results of the selection by star level (a copy of the map).
    ResultMap GetResults() const;
    // A calculation has been queued and its end has not yet reached the main thread.
    bool IsCalculating() const { return _IsCalculating; }
    // Drops the selection and its results and cancels a running calculation.
    void Clear();

    // ---- answers ----
    bool HasCalculatedLevel(std::int64_t level) const;
    // Callers pass the current target level.
    bool CanAffordToLevelTo(std::int64_t level) const;
    // Over the stored levels up to the target level.
    LargeNumber CalculateTotalGoldSpent() const;
    LargeNumber CalculateTotalNumberOfChestsOpened() const;
    double CalculateBaseProbability() const;
    // The callback gets CalculateBaseProbability at once when no calculation runs, otherwise
    // once the running calculation (and those waiting behind it) have ended.
    void CalculateBaseProbabilityAsync(std::function<void(double)> callback);
    // The stored target level's final chest price; 0, with an error logged, when not stored.
    LargeNumber GetFinalChestPrice() const;
    void GetFinalChestPriceAsync(std::function<void(LargeNumber)> callback);
    // The levels above StartingLevel up to the target, summed; none (an error logged) when no
    // such level is stored.
    std::shared_ptr<AllInResult> CalculateTotalResult() const;

    // ---- requirements (main thread: they read the train) ----
    // Chests holding the kind that raise it from `level` (below 0: its highest) to the next.
    static LargeNumber GetNumberOfCarriagesRequiredToReachTarget(std::string_view key, std::int64_t level = -1);
    // The previous for every level from `firstLevel` up to `endLevel` - 1.
    static LargeNumber GetTotalNumberOfCarriagesRequired(std::string_view key, std::int64_t firstLevel,
                                                         std::int64_t endLevel);

    // Main thread, by deferred calls, only while the collector lives.
    Engine::Signal<std::int64_t, std::shared_ptr<const AllInResult>> ResultCollected;
    Engine::Signal<> CalculationFinished;

private:
    struct Shared;
    struct Task;
    struct Waiting {
        std::uint64_t Generation = 0;
        std::int64_t Level = 0;
    };

    void Serve(std::int64_t level);
    void Start(std::int64_t level);
    void OnTaskEnded(std::uint64_t generation, bool finished);
    void ServeCallbacks();
    // The stored results above StartingLevel up to the target level, by level.
    std::vector<std::shared_ptr<const AllInResult>> ResultsInRange() const;
    // The worker task's body.
    static bool Work(const Task& task, Engine::WorkerPool& pool, const Engine::CancelToken& token);

    std::shared_ptr<Shared> _Shared;
    Engine::WorkerPool* _Pool = nullptr;

    // ---- main thread only ----
    bool _IsCalculating = false;
    std::deque<Waiting> _Waiting;
    std::vector<std::function<void()>> _Callbacks;
};
