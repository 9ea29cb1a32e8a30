/*
 * Calculates, level by level, what raising one carriage kind to a target star level costs, and
 * adds the stored levels up on request. A selection or a new target goes through Serve, which
 * answers from the stored results, queues the request or has Start submit a task. Work runs on a
 * worker and simulates each missing level from where the level below ended; OnTaskEnded then
 * reports on the main thread and starts the next waiting request. The collector, its tasks and the
 * deferred calls meet in one shared block, whose generation number makes work for an earlier
 * selection stop and its late reports count for nothing.
 */
#include "Util/AllIn/AllInResultCollector.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "Engine/Core/Deferred.h"
#include "Engine/Jobs/WorkerPool.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/Relics/OnTheHouseRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Relics/SweetenedDealRelic.h"
#include "Util/AllIn/AllInChestOpener.h"
#include "Util/AllIn/AllInInputs.h"

namespace {
const Log& Logger() {
    static const Log log("AllInResultCollector");
    return log;
}

// How often the worker looks whether the main thread has filled a level's slot.
constexpr auto PollInterval = std::chrono::milliseconds(1);

// Chests with the kind that raise it from `level` to the next: 3 × 3^(level - 1) one-star
// carriages, less what the train holds when `level` is its highest, in chests of f carriages
// each (truncated). Never negative.
LargeNumber Requirement(std::int64_t level, std::int64_t highest, const LargeNumber& oneStarTotal, std::int64_t f) {
    // A negative level stands for the highest one, so it also takes the branch that subtracts the
    // carriages held.
    if (level < 0) level = highest;
    // Holdings count for one step only: the steps above it start from nothing, since the carriages
    // held are already used up by the first.
    const LargeNumber have = level == highest ? oneStarTotal : LargeNumber();
    if (f < 1) {
        Logger().Error("Carriages per chest is {}; counting 1", f);
        f = 1;
    }
    // For level 2 as the highest, 3 one-star carriages held and f = 3: 3 × 3 = 9 needed, 9 - 3 = 6
    // missing, 6 / 3 = 2 chests. Holdings above the need give a negative difference, which becomes
    // 0.
    return Train::GetNumberOfCarriagesRequiredToReachLevel(level).multiply_int(Train::c_NumberToStarUp).subtract(have).divide_int(f).max_zero();
}
} // namespace

// What the collector and its tasks share: guarded by Mutex, except Owner (main thread only).
struct AllInResultCollector::Shared {
    // Not recursive, and the getters lock it too. It is therefore released before a signal is
    // emitted or Serve is called; holding it there would deadlock as soon as a listener asked for
    // a result.
    std::mutex Mutex;
    bool Cancelled = false;
    std::uint64_t Generation = 0; // a new selection and Clear each start a new one
    std::string Key;
    std::int64_t StartingLevel = 0;
    std::int64_t TargetLevel = 0;
    ResultMap Results;

    // Main thread only: the collector while it lives.
    AllInResultCollector* Owner = nullptr;

    // Under Mutex: a task of `generation` for `key` should stop.
    bool IsCancelled(std::uint64_t generation) const { return Cancelled || Generation != generation; }
};

// One request, read of the run on the main thread.
struct AllInResultCollector::Task {
    // Keeps the shared block alive for the worker even after the collector has been destroyed.
    std::shared_ptr<Shared> Block;
    std::uint64_t Generation = 0;
    std::string Key;
    std::int64_t StartingLevel = 0;
    std::int64_t TargetLevel = 0;
    std::vector<std::string> PityCandidates;
    std::int64_t TierSize = 1;
    AllInInputs Inputs;
};

namespace {
// A level's result slot: filled on the main thread, polled by the worker.
struct Slot {
    std::mutex Mutex;
    AllInResult Result;
};
} // namespace

AllInResultCollector::AllInResultCollector(std::string name, Engine::WorkerPool* pool)
    : Engine::Node(std::move(name)), _Shared(std::make_shared<Shared>()), _Pool(pool) {
    _Shared->Owner = this;
}

AllInResultCollector::~AllInResultCollector() {
    // The destructor does not wait for a running task. Clear makes the task stop at its next
    // check, and the null Owner then turns every deferred call still pending into a no-op.
    Clear();
    _Shared->Owner = nullptr;
}

// ---- the selection ----

void AllInResultCollector::SetCarriageKey(const std::string& key) {
    if (key.empty()) {
        Logger().Error("No carriage kind given; the selection is cleared");
        Clear();
        return;
    }
    const Train* train = Global::Player();
    const std::int64_t starting = train ? train->GetHighestStarLevelByKey(key) : 0;
    std::int64_t target = 0;
    {
        std::lock_guard lock(_Shared->Mutex);
        // Choosing the same kind again at an unchanged star level keeps the stored results and any
        // running calculation. If the train's highest level has changed, the results no longer fit
        // and the selection starts afresh.
        if (key == _Shared->Key && starting == _Shared->StartingLevel) return;
        _Shared->Key = key;
        _Shared->StartingLevel = starting;
        _Shared->TargetLevel = target = starting + 1;
        _Shared->Results.clear();
        // Clear leaves the flag set, so a new selection has to lift it. Tasks of the earlier
        // selection stay cancelled all the same, because their generation no longer matches.
        _Shared->Cancelled = false;
        ++_Shared->Generation;
    }
    Serve(target);
}

std::string AllInResultCollector::GetCarriageKey() const {
    std::lock_guard lock(_Shared->Mutex);
    return _Shared->Key;
}

void AllInResultCollector::SetTargetLevel(std::int64_t level) {
    {
        std::lock_guard lock(_Shared->Mutex);
        if (_Shared->Key.empty()) {
            Logger().Error("Target level '{}' asked for with no carriage kind selected", level);
            return;
        }
        // The starting level itself is accepted: the task then has no level to simulate and simply
        // ends with CalculationFinished.
        if (level < _Shared->StartingLevel) {
            Logger().Error("Invalid target level '{}' (less than StartingLevel '{}')", level, _Shared->StartingLevel);
            return;
        }
        // Stored results are kept when the target moves. Lowering it only narrows the range that
        // is summed, and raising it calculates just the levels that are missing.
        _Shared->TargetLevel = level;
    }
    Serve(level);
}

std::int64_t AllInResultCollector::GetTargetLevel() const {
    std::lock_guard lock(_Shared->Mutex);
    return _Shared->TargetLevel;
}

std::int64_t AllInResultCollector::GetStartingLevel() const {
    std::lock_guard lock(_Shared->Mutex);
    return _Shared->StartingLevel;
}

AllInResultCollector::ResultMap AllInResultCollector::GetResults() const {
    std::lock_guard lock(_Shared->Mutex);
    return _Shared->Results;
}

void AllInResultCollector::Clear() {
    std::lock_guard lock(_Shared->Mutex);
    _Shared->Cancelled = true;
    ++_Shared->Generation;
    _Shared->Key.clear();
    _Shared->StartingLevel = 0;
    _Shared->TargetLevel = 0;
    _Shared->Results.clear();
}

// A stored level answers at once; otherwise the level waits for the running calculation or
// starts one.
void AllInResultCollector::Serve(std::int64_t level) {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(_Shared->Mutex);
        generation = _Shared->Generation;
        // The signal is deferred even though the answer is ready, so listeners never run inside
        // the caller's own call. The generation is compared again on delivery, as the selection
        // may have changed in between.
        if (_Shared->Results.contains(level)) {
            Engine::CallDeferred([block = _Shared, generation] {
                AllInResultCollector* owner = block->Owner;
                if (!owner) return;
                {
                    std::lock_guard lock(block->Mutex);
                    if (block->IsCancelled(generation)) return;
                }
                owner->CalculationFinished.Emit();
            });
            return;
        }
    }
    // At most one task runs per collector. After a change of selection the running task may still
    // belong to the old one, and the new request waits here until that task reports its end.
    if (_IsCalculating) {
        _Waiting.push_back({generation, level});
        return;
    }
    Start(level);
}

void AllInResultCollector::Start(std::int64_t level) {
    auto task = std::make_shared<Task>();
    task->Block = _Shared;
    {
        std::lock_guard lock(_Shared->Mutex);
        task->Generation = _Shared->Generation;
        task->Key = _Shared->Key;
        task->StartingLevel = _Shared->StartingLevel;
    }
    task->TargetLevel = level;

    // Everything the worker and its simulations read of the run, read here.
    const Train* train = Global::Player();
    // FromGameVars has to come first: it assigns the whole record and would wipe the train, relic
    // and rarity values set below.
    AllInInputs& in = task->Inputs;
    in = AllInInputs::FromGameVars();
    in.HighestStarLevel = train ? train->GetHighestStarLevelByKey(task->Key) : 0;
    in.OneStarTotal = train ? train->CountTotalNumberOfIndividualCarriageTypeByKey(task->Key) : LargeNumber();
    const RelicManager* relics = Global::Relics();
    in.PityRolls = relics && relics->Has("double_dice") ? 2 : 1;
    in.OnTheHouse = OnTheHouseRelic::IsOwned();
    in.UpgradeChance = SweetenedDealRelic::GetChanceToUpgrade();
    const CarriageQuality rarity = TrainDb::GetCarriageRarity(task->Key);
    for (const auto& [quality, odds] : TrainDb::GetUpgradedProbabilityTable())
        if (quality == rarity) in.TargetRarityOdds = odds;
    task->PityCandidates = TrainDb::GetPityCandidateKeys();
    // The cache must be built before the tier is looked up in it.
    TrainDb::BuildAllInCache();
    const auto tier = TrainDb::_AllInCarriagesByRarity.find(rarity);
    task->TierSize = tier == TrainDb::_AllInCarriagesByRarity.end() ? 0 : static_cast<std::int64_t>(tier->second.size());

    // Stays set until OnTaskEnded runs, also for a cancelled or dropped task, so that requests
    // made meanwhile are queued.
    _IsCalculating = true;
    Engine::WorkerPool& pool = _Pool ? *_Pool : Engine::WorkerPool::Instance();
    // Whether the task ran to its end without being cancelled: written by the task, read by
    // its end report, which the pool posts after the task has returned.
    auto finished = std::make_shared<bool>(false);
    pool.Submit([task, finished, &pool](const Engine::CancelToken& token) { *finished = Work(*task, pool, token); },
                Engine::TaskPriority::Normal,
                // Also reported for a task the pool dropped before it ran.
                [block = _Shared, generation = task->Generation, finished](bool) {
                    if (AllInResultCollector* owner = block->Owner) owner->OnTaskEnded(generation, *finished);
                });
}

// Runs on a worker and touches only the task's copy of the run and the shared block. It returns
// true only if the levels were all worked through and the selection still stands at the end.
// Levels must go upwards, because each simulation starts from the chests added, skip counter and
// free rolls left by those below.
bool AllInResultCollector::Work(const Task& task, Engine::WorkerPool& pool, const Engine::CancelToken& token) {
    Shared& block = *task.Block;
    const AllInInputs& in = task.Inputs;
    LargeNumber chestsAdded;
    std::int64_t skipCounter = in.ChestSkipCounter;
    LargeNumber freeRollsUsed;

    for (std::int64_t level = task.StartingLevel + 1; level <= task.TargetLevel; ++level) {
        {
            std::lock_guard lock(block.Mutex);
            if (block.IsCancelled(task.Generation)) return false;
            const auto stored = block.Results.find(level);
            // With starting level 2, level 3 stored and a new target of 5, the loop takes level 3
            // from the map and simulates only 4 and 5. The stored figures still have to be carried
            // over, or level 4 would start from the wrong chest count.
            if (stored != block.Results.end()) {
                chestsAdded.mutable_add(stored->second->ChestsAdded);
                freeRollsUsed.mutable_add(stored->second->FreeRollsUsed);
                // Replaced rather than added: the counter is the state after the last chest, not
                // an amount per level.
                skipCounter = stored->second->SkipCounter;
                continue;
            }
        }

        // Reaching a level means completing the step from the one below, hence level - 1. All
        // other arguments come from the task's copy, as the live train must not be read here.
        const LargeNumber requirement = Requirement(level - 1, in.HighestStarLevel, in.OneStarTotal, in.ShopFactor);
        auto slot = std::make_shared<Slot>();
        // Free rolls are handed on as a remainder: with 10 held and 4 used by the levels below,
        // this one may use 6.
        auto simulation = AllInChestOpener::Create(task.Key, requirement, chestsAdded, skipCounter, level, task.PityCandidates,
                                                   in.FreeRolls.subtract(freeRollsUsed), task.TierSize, in);
        // The simulation's end runs on the main thread: the record is built there (it prices
        // the next chest) and copied into the slot.
        std::weak_ptr<AllInChestOpener> weak = simulation;
        // The signal belongs to the simulation, so capturing it strongly would form a cycle that
        // never frees it. The slot is captured strongly because this can run after Work has
        // already returned on a cancellation.
        simulation->Finished.Connect([weak, slot] {
            const auto done = weak.lock();
            if (!done) return;
            const std::shared_ptr<AllInResult> record = AllInResult::FromSimulation(*done);
            std::lock_guard lock(slot->Mutex);
            record->CopyTo(slot->Result);
        });
        // The wait also ends for a task that was dropped. This flag tells the two apart; without
        // it the loop below would wait for a slot that nobody is going to fill.
        auto ran = std::make_shared<std::atomic<bool>>(false);
        const Engine::TaskHandle handle = pool.Submit(
            [simulation, ran](const Engine::CancelToken&) {
                ran->store(true, std::memory_order_release);
                AllInChestOpener::Simulate(simulation);
            },
            AllInChestOpener::ThreadHighPriority ? Engine::TaskPriority::High : Engine::TaskPriority::Normal);
        // Runs the simulation here when no thread has taken it yet.
        pool.Wait(handle);
        if (!ran->load(std::memory_order_acquire)) {
            Logger().Warn("The simulation of {} level {} was dropped before it ran; the calculation ends", task.Key, level);
            return false;
        }

        // The simulation's driver has returned by now, but its Finished signal comes through a
        // deferred call on the main thread, so the slot is filled some time later. The main thread
        // must therefore never block on this task. The loop ends when the slot is filled, the
        // selection changes or the pool cancels the task.
        for (;;) {
            std::this_thread::sleep_for(PollInterval);
            {
                std::lock_guard lock(slot->Mutex);
                if (slot->Result.IsFinished) break;
            }
            {
                std::lock_guard lock(block.Mutex);
                if (block.IsCancelled(task.Generation)) return false;
            }
            if (token.IsCancelled()) return false;
        }

        auto result = std::make_shared<AllInResult>();
        {
            std::lock_guard lock(slot->Mutex);
            slot->Result.CopyTo(*result);
        }
        {
            std::lock_guard lock(block.Mutex);
            // Checked under the same lock that stores the result. Otherwise a change of selection
            // between the two could put a result of the old kind into the new kind's map.
            if (block.IsCancelled(task.Generation)) return false;
            block.Results[level] = result;
        }
        freeRollsUsed.mutable_add(result->FreeRollsUsed);
        chestsAdded.mutable_add(result->ChestsAdded);
        skipCounter = result->SkipCounter;
        // Queued after the result has been stored, so a listener to ResultCollected already finds
        // the level in GetResults.
        Engine::CallDeferred([block = task.Block, generation = task.Generation, level,
                              result = std::shared_ptr<const AllInResult>(result)] {
            AllInResultCollector* owner = block->Owner;
            if (!owner) return;
            {
                std::lock_guard lock(block->Mutex);
                if (block->IsCancelled(generation)) return;
            }
            owner->ResultCollected.Emit(level, result);
        });

        // Without the cap the remainder passed to the next simulation would be negative: 10 held
        // less 12 used gives -2, and with the cap it is 0. The stored record keeps its own figure.
        if (freeRollsUsed.is_greater_than(in.FreeRolls)) {
            Logger().Error("Used {} free rolls, but we only have {}!", freeRollsUsed.to_string(), in.FreeRolls.to_string());
            freeRollsUsed = in.FreeRolls;
        }
    }
    // A last look, so that a selection changed during the final level is not reported as finished.
    std::lock_guard lock(block.Mutex);
    return !block.IsCancelled(task.Generation);
}

// Every task's end comes here, on the main thread: a calculation that was not cancelled ends
// with CalculationFinished; then the next waiting request of the present selection starts.
void AllInResultCollector::OnTaskEnded(std::uint64_t generation, bool finished) {
    // A listener or a callback may close the dialog and so free the collector: the block
    // tells whether it still lives.
    const std::shared_ptr<Shared> block = _Shared;
    bool current = false;
    if (finished) {
        std::lock_guard lock(block->Mutex);
        current = !block->IsCancelled(generation);
    }
    // Cleared before the signal goes out, so a listener that sets a new target can start its
    // calculation at once. The loop below then sees the flag set again and leaves the queue alone.
    _IsCalculating = false;
    if (current) {
        CalculationFinished.Emit();
        // The listener may have destroyed this object, so from here on only the local block may be
        // used to find out.
        if (block->Owner != this) return;
    }
    // Serve either answers from the stored results, and the loop goes on, or starts a task, and it
    // stops. With 4, 6 and 5 waiting and 4 stored, 4 is answered, 6 starts and 5 waits for the
    // next end.
    while (!_IsCalculating && !_Waiting.empty()) {
        const Waiting next = _Waiting.front();
        _Waiting.pop_front();
        bool stale = false;
        {
            std::lock_guard lock(block->Mutex);
            stale = block->IsCancelled(next.Generation);
        }
        if (!stale) Serve(next.Level);
    }
    // If the ended task was cancelled and another has started, the callbacks stay queued and get
    // their answer from the later calculation.
    if (!_IsCalculating || current) ServeCallbacks();
}

void AllInResultCollector::ServeCallbacks() {
    const std::shared_ptr<Shared> block = _Shared;
    std::vector<std::function<void()>> callbacks;
    // Swapped out first: a callback may register another one, which would otherwise change the
    // list while it is being walked.
    callbacks.swap(_Callbacks);
    for (auto& callback : callbacks) {
        callback();
        if (block->Owner != this) return;
    }
}

// ---- answers ----

bool AllInResultCollector::HasCalculatedLevel(std::int64_t level) const {
    std::lock_guard lock(_Shared->Mutex);
    const auto found = _Shared->Results.find(level);
    return found != _Shared->Results.end() && found->second->IsFinished;
}

bool AllInResultCollector::CanAffordToLevelTo(std::int64_t level) const {
    if (!HasCalculatedLevel(level)) return false;
    return CalculateTotalGoldSpent().is_less_or_equal(GameVars::GoldCount);
}

std::vector<std::shared_ptr<const AllInResult>> AllInResultCollector::ResultsInRange() const {
    std::vector<std::shared_ptr<const AllInResult>> taken;
    std::lock_guard lock(_Shared->Mutex);
    // Levels above a lowered target stay in the map but are left out here: starting at 2 with
    // target 4, stored levels 3, 4 and 5 give 3 and 4.
    for (const auto& [level, result] : _Shared->Results)
        if (level > _Shared->StartingLevel && result->TargetLevel <= _Shared->TargetLevel) taken.push_back(result);
    // CalculateTotalResult relies on this order to find the highest level at the back.
    std::sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) { return a->TargetLevel < b->TargetLevel; });
    return taken;
}

LargeNumber AllInResultCollector::CalculateTotalGoldSpent() const {
    LargeNumber total;
    for (const auto& result : ResultsInRange()) total.mutable_add(result->GoldSpent);
    return total;
}

LargeNumber AllInResultCollector::CalculateTotalNumberOfChestsOpened() const {
    LargeNumber total;
    for (const auto& result : ResultsInRange()) total.mutable_add(result->ChestsOpened);
    return total;
}

double AllInResultCollector::CalculateBaseProbability() const {
    const auto taken = ResultsInRange();
    // Avoids dividing zero by zero when nothing is stored in the range.
    if (taken.empty()) return 0.0;
    double sum = 0.0;
    for (const auto& result : taken) sum += result->ProbabilityPerChest;
    // A plain mean over levels, not weighted by chests: 0.02 and 0.04 give 0.03 whatever each
    // level opened.
    return sum / static_cast<double>(taken.size());
}

void AllInResultCollector::CalculateBaseProbabilityAsync(std::function<void(double)> callback) {
    if (!callback) return;
    // When idle, the callback runs inside this call, with 0.0 if no level in the range is stored;
    // callers must be ready for it before they ask.
    if (!_IsCalculating) {
        callback(CalculateBaseProbability());
        return;
    }
    _Callbacks.push_back([this, callback = std::move(callback)] { callback(CalculateBaseProbability()); });
}

LargeNumber AllInResultCollector::GetFinalChestPrice() const {
    {
        std::lock_guard lock(_Shared->Mutex);
        const auto found = _Shared->Results.find(_Shared->TargetLevel);
        // The target level's record alone is enough, because its simulation started from the count
        // that already included the lower levels' chests.
        if (found != _Shared->Results.end()) return found->second->FinalChestPrice;
    }
    Logger().Error("'GetNewChestPrice()' called before calculation was finished!");
    return LargeNumber();
}

void AllInResultCollector::GetFinalChestPriceAsync(std::function<void(LargeNumber)> callback) {
    if (!callback) return;
    if (!_IsCalculating) {
        callback(GetFinalChestPrice());
        return;
    }
    _Callbacks.push_back([this, callback = std::move(callback)] { callback(GetFinalChestPrice()); });
}

std::shared_ptr<AllInResult> AllInResultCollector::CalculateTotalResult() const {
    const auto taken = ResultsInRange();
    std::string key;
    std::int64_t starting = 0, target = 0;
    {
        std::lock_guard lock(_Shared->Mutex);
        key = _Shared->Key;
        starting = _Shared->StartingLevel;
        target = _Shared->TargetLevel;
    }
    if (taken.empty()) {
        Logger().Error("No result is stored for {} between levels {} and {}; there is no total", key, starting, target);
        return nullptr;
    }
    auto total = std::make_shared<AllInResult>();
    // Starting from the highest level gives the total that level's final chest price, skip counter
    // and chance per chest, which are not summed.
    taken.back()->CopyTo(*total);
    total->CarriagesFound = GetTotalNumberOfCarriagesRequired(key, starting, target);
    // Stops before the last record, which is already in the total. Gold of 100, 300 and 900 starts
    // at 900 and ends at 1300.
    for (std::size_t i = 0; i + 1 < taken.size(); ++i) {
        const AllInResult& r = *taken[i];
        total->ChestsAdded.mutable_add(r.ChestsAdded);
        total->ChestsOpened.mutable_add(r.ChestsOpened);
        total->ChestsSkipped.mutable_add(r.ChestsSkipped);
        total->GoldSpent.mutable_add(r.GoldSpent);
        total->FreeRollsUsed.mutable_add(r.FreeRollsUsed);
    }
    // UpdateGameVars subtracts this figure from the run's free rolls, so it is held to what the
    // run has now.
    if (total->FreeRollsUsed.is_greater_than(GameVars::FreeRolls)) {
        Logger().Error("More free rolls used than there are free rolls!");
        total->FreeRollsUsed = GameVars::FreeRolls.duplicate();
    }
    if (Log::IsEnabled(Log::Level::Debug))
        Logger().Debug("Overall results: StartingLevel={}, TargetLevel={}, CarriagesFound={}, GoldSpent={}, ChestsOpened={}, "
                       "FreeRollsUsed={}",
                       starting, target, total->CarriagesFound.to_string(), total->GoldSpent.to_string(),
                       total->ChestsOpened.to_string(), total->FreeRollsUsed.to_string());
    return total;
}

// ---- requirements ----

LargeNumber AllInResultCollector::GetNumberOfCarriagesRequiredToReachTarget(std::string_view key, std::int64_t level) {
    const Train* train = Global::Player();
    const std::int64_t highest = train ? train->GetHighestStarLevelByKey(key) : 0;
    const LargeNumber have = train ? train->CountTotalNumberOfIndividualCarriageTypeByKey(key) : LargeNumber();
    // Works from the live train and shop factor and so belongs on the main thread, whereas Work
    // passes its copied values to the same formula.
    return Requirement(level, highest, have, GameVars::ChestPriceIncreaseFactor);
}

LargeNumber AllInResultCollector::GetTotalNumberOfCarriagesRequired(std::string_view key, std::int64_t firstLevel,
                                                                    std::int64_t endLevel) {
    LargeNumber total;
    // The end level is excluded: from 2 to 4 the steps are 2 to 3 and 3 to 4. With f = 1, highest
    // level 2 and 3 carriages held, that is 6 + 27 = 33. An empty range gives zero.
    for (std::int64_t level = firstLevel; level < endLevel; ++level)
        total.mutable_add(GetNumberOfCarriagesRequiredToReachTarget(key, level));
    if (Log::IsEnabled(Log::Level::Debug))
        Logger().Debug("GetTotalNumberOfCarriagesRequired({}, {}, {}) = {}", key, firstLevel, endLevel, total.to_string());
    return total;
}
