// The all-in opener's simulation: from the run's present state (an AllInInputs record), how
// much gold, how many chests and how many free rolls it takes to find a given number of chests
// that hold one carriage kind, and where the chest count ends. It never changes the run.
//
// While the expected number of chests still needed is at most 1,000 it opens chests one at a
// time with random draws (per-chest mode); above that it settles the remainder in one step
// from expected values (batch mode), so a target far beyond any count that could be opened
// one by one costs the same as a small one.
//
// Threads: RunSimulation (and so the start) runs on the caller's thread; the work runs on a
// high-priority worker task; completion, Finished and the caller's completion run on the main
// thread by deferred calls. The caller, the task and the pending calls share the simulation,
// so the caller may let go of it at any time. One mutex guards IsRunning and the found count
// and nothing else; every other field is written by the task alone and read only after
// Finished. Each simulation draws from its own generator, seeded from the request seed and the
// target level, never from the run's.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Random.h"
#include "Engine/Core/Signal.h"
#include "Util/AllIn/AllInInputs.h"
#include "Util/LargeNumber.h"

namespace Engine {
class WorkerPool;
}

class AllInResult;

class AllInChestOpener : public std::enable_shared_from_this<AllInChestOpener> {
    struct Token {};

public:
    // The simulation task is queued at high priority.
    static constexpr bool ThreadHighPriority = true;
    // Upper bound of the batch the driver hands to the batch mode (5 × 10^18).
    static const LargeNumber& MaxBatchSize();
    // Expected chests up to which the per-chest mode runs.
    static constexpr std::int64_t PerChestThreshold = 1000;

    using Completion = std::function<void(const std::shared_ptr<AllInResult>&)>;

    // Starts a simulation of finding `targetNumber` chests with `key`. `chestsToAdd` is what
    // lower levels of the same all-in added to the opened count; a negative `skipCounter`
    // means the run's; a `targetLevel` of 0 or less means the kind's highest star level; no
    // `freeRolls` means the run's. The target kind joins the pity candidates when missing.
    // `completion` gets the result record on the main thread; without one nothing starts
    // (an error is logged and nothing is returned). No pool means the process-wide one.
    static std::shared_ptr<AllInChestOpener> RunSimulation(std::string key, LargeNumber targetNumber, Completion completion,
                                                           LargeNumber chestsToAdd, std::int64_t skipCounter,
                                                           std::int64_t targetLevel, std::vector<std::string> pityCandidates,
                                                           std::optional<LargeNumber> freeRolls, std::int64_t tierSize,
                                                           AllInInputs inputs, Engine::WorkerPool* pool = nullptr);

    // A simulation set up as RunSimulation sets it up, but not queued: Simulate runs its
    // driver on the calling thread.
    static std::shared_ptr<AllInChestOpener> Create(std::string key, LargeNumber targetNumber, LargeNumber chestsToAdd,
                                                    std::int64_t skipCounter, std::int64_t targetLevel,
                                                    std::vector<std::string> pityCandidates,
                                                    std::optional<LargeNumber> freeRolls, std::int64_t tierSize,
                                                    AllInInputs inputs);

    // The driver: works out the chance per chest, runs the modes, then queues the completion
    // on the main thread. Runs once per simulation; callable on any thread.
    static void Simulate(const std::shared_ptr<AllInChestOpener>& simulation);

    // The chance per chest that a chest holds the kind, from the record, the number of pity
    // candidates (the target included) and the size of the target's rarity tier (at least 1).
    static double CalculateBaseProbability(const AllInInputs& inputs, std::size_t pityCandidates, std::int64_t tierSize);

    AllInChestOpener(Token, std::string key, LargeNumber targetNumber, LargeNumber chestsToAdd, std::int64_t skipCounter,
                     std::int64_t targetLevel, std::vector<std::string> pityCandidates, std::optional<LargeNumber> freeRolls,
                     std::int64_t tierSize, AllInInputs inputs);
    AllInChestOpener(const AllInChestOpener&) = delete;
    AllInChestOpener& operator=(const AllInChestOpener&) = delete;

    // Raised once on the main thread after IsRunning has become false.
    Engine::Signal<> Finished;

    // ---- any time, any thread ----
    bool IsRunning() const;
    // Makes both modes stop at their next chest or step; the completion still runs.
    void Stop();
    // Chests with the kind found so far, at most the target number.
    LargeNumber NumberOfCarriagesFound() const;

    // ---- after Finished ----
    const std::string& TargetKey() const { return _TargetKey; }
    std::int64_t TargetLevel() const { return _TargetLevel; }
    const LargeNumber& TargetNumber() const { return _TargetNumber; }
    const LargeNumber& ChestsAdded() const { return _ChestsAdded; }
    const LargeNumber& ChestsSkipped() const { return _ChestsSkipped; }
    LargeNumber ChestsOpened() const { return _ChestsAdded.add(_ChestsSkipped); }
    const LargeNumber& GoldSpent() const { return _GoldSpent; }
    const LargeNumber& FreeRollsUsed() const { return _FreeRollsUsed; }
    double BaseProbability() const { return _BaseProbability; }
    bool IsSuccessful() const { return _IsSuccessful; }
    const LargeNumber& StartingGold() const { return _StartingGold; }
    // The working copies where the simulation left them.
    const LargeNumber& OpenedCount() const { return _OpenedCount; }
    const LargeNumber& FreeRollsLeft() const { return _FreeRollsLeft; }
    std::int64_t SkipCounter() const { return _SkipCounter; }
    double PriceModifier() const { return _Inputs.PriceModifier; }
    const std::vector<std::string>& PityCandidates() const { return _PityCandidates; }

private:
    void Queue(Engine::WorkerPool& pool);
    void Complete();
    // Returns the chests that held the kind and were paid with gold.
    std::int64_t RunPerChest();
    void RunBatch(const LargeNumber& batch);
    bool KeepGoing() const;
    void UpdatePrice(LargeNumber& price) const;

    const AllInInputs _Inputs;
    Engine::RandomGenerator _Random;

    mutable std::mutex _Mutex; // guards _IsRunning and _Found only
    bool _IsRunning = false;
    LargeNumber _Found;

    std::string _TargetKey;
    std::int64_t _TargetLevel = 0;
    LargeNumber _TargetNumber;
    std::vector<std::string> _PityCandidates;
    std::int64_t _TierSize = 1;

    LargeNumber _OpenedCount;
    LargeNumber _FreeRollsLeft;
    std::int64_t _SkipCounter = 0;
    std::int64_t _SkipThreshold = 0;
    std::int64_t _ShopFactor = 1;

    LargeNumber _ChestsAdded;
    LargeNumber _ChestsSkipped;
    LargeNumber _GoldSpent;
    LargeNumber _FreeRollsUsed;
    LargeNumber _StartingGold;
    double _BaseProbability = 0.0;
    bool _IsSuccessful = false;
    bool _Failed = false;
    bool _Completed = false;           // main thread only
    std::atomic<bool> _Simulated{false}; // the driver runs once
    std::uint64_t _StartTicks = 0;
    std::uint64_t _EndTicks = 0;
};
