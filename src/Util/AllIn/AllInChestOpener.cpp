/*
 * Simulates opening chests until a target number of finds is reached, and tallies the gold, free
 * rolls and opened count this takes. RunSimulation connects the caller's completion and queues the
 * job; Simulate then runs as a pool task, rolling small remainders chest by chest and settling
 * large ones in one step from expected values. The mutex guards the found count and the running
 * flag, which other threads may read or change meanwhile; the remaining tallies belong to the
 * running simulation. However a queued run ends, Complete fixes the outcome and emits Finished
 * once.
 */
#include "Util/AllIn/AllInChestOpener.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Jobs/WorkerPool.h"
#include "Global/Log.h"
#include "Util/AllIn/AllInResult.h"
#include "Util/ChestPrice.h"
#include "Util/FastNumberFormat.h"

namespace {
const Log& Logger() {
    static const Log log("AllInChestOpener");
    return log;
}

// One SplitMix64 step: spreads a request seed and a level into a well-mixed generator seed.
std::uint64_t SplitMix64(std::uint64_t x) {
    std::uint64_t z = x + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// The chance a found chest adds when sweetened_deal is owned (it may upgrade a card).
constexpr double UpgradeChanceBonus = 0.0015;
} // namespace

// 5e18 stays below the int64 limit of about 9.22e18. Simulate clamps its batch estimate to this.
const LargeNumber& AllInChestOpener::MaxBatchSize() {
    static const LargeNumber max = LargeNumber::from_int(5'000'000'000'000'000'000, false);
    return max;
}

std::shared_ptr<AllInChestOpener> AllInChestOpener::RunSimulation(std::string key, LargeNumber targetNumber,
                                                                  Completion completion, LargeNumber chestsToAdd,
                                                                  std::int64_t skipCounter, std::int64_t targetLevel,
                                                                  std::vector<std::string> pityCandidates,
                                                                  std::optional<LargeNumber> freeRolls, std::int64_t tierSize,
                                                                  AllInInputs inputs, Engine::WorkerPool* pool) {
    // Without a receiver the result would be lost, so no work is queued and the caller gets null.
    if (!completion) {
        Logger().Error("RunSimulation for {} was called without a completion; nothing is started", key);
        return nullptr;
    }
    auto simulation = Create(std::move(key), std::move(targetNumber), std::move(chestsToAdd), skipCounter, targetLevel,
                             std::move(pityCandidates), std::move(freeRolls), tierSize, std::move(inputs));
    // Finished fires inside the simulation's own completion, which holds it alive; the weak
    // reference keeps the signal from owning its emitter.
    std::weak_ptr<AllInChestOpener> weak = simulation;
    // Connected before Queue, so the finish cannot come before its listener. The record is taken
    // at once, while the simulation is still alive; the completion itself runs in a later deferred
    // call, after the signal has returned, and needs only the record.
    simulation->Finished.Connect([weak, completion = std::move(completion)] {
        const auto finished = weak.lock();
        if (!finished) return;
        std::shared_ptr<AllInResult> record = AllInResult::FromSimulation(*finished);
        Engine::CallDeferred([completion, record = std::move(record)] { completion(record); });
    });
    simulation->Queue(pool ? *pool : Engine::WorkerPool::Instance());
    return simulation;
}

std::shared_ptr<AllInChestOpener> AllInChestOpener::Create(std::string key, LargeNumber targetNumber, LargeNumber chestsToAdd,
                                                           std::int64_t skipCounter, std::int64_t targetLevel,
                                                           std::vector<std::string> pityCandidates,
                                                           std::optional<LargeNumber> freeRolls, std::int64_t tierSize,
                                                           AllInInputs inputs) {
    return std::make_shared<AllInChestOpener>(Token{}, std::move(key), std::move(targetNumber), std::move(chestsToAdd),
                                              skipCounter, targetLevel, std::move(pityCandidates), std::move(freeRolls),
                                              tierSize, std::move(inputs));
}

AllInChestOpener::AllInChestOpener(Token, std::string key, LargeNumber targetNumber, LargeNumber chestsToAdd,
                                   std::int64_t skipCounter, std::int64_t targetLevel, std::vector<std::string> pityCandidates,
                                   std::optional<LargeNumber> freeRolls, std::int64_t tierSize, AllInInputs inputs)
    : _Inputs(std::move(inputs)), _TargetKey(std::move(key)), _TargetNumber(std::move(targetNumber)),
      _PityCandidates(std::move(pityCandidates)) {
    // A level of 0 or less means the highest star level from the inputs. It must be settled before
    // the seed, which mixes it in: the same request seed and level repeat the same rolls, while
    // another level gets its own sequence.
    _TargetLevel = targetLevel > 0 ? targetLevel : _Inputs.HighestStarLevel;
    _Random.SetSeed(SplitMix64(_Inputs.RequestSeed ^ static_cast<std::uint64_t>(_TargetLevel)));
    if (tierSize < 1) {
        Logger().Warn("The rarity tier of {} lists {} kinds; taking 1", _TargetKey, tierSize);
        tierSize = 1;
    }
    _TierSize = tierSize;

    // This count sets the chest price and starts from the profile's total plus the chests to add;
    // it is not the number of chests this run opens.
    _OpenedCount = _Inputs.ChestsOpened.add(chestsToAdd);
    // An explicit zero is kept for both the free rolls and the skip counter. Only a missing free
    // roll value or a negative skip counter falls back to the inputs.
    _FreeRollsLeft = freeRolls ? *freeRolls : _Inputs.FreeRolls;
    _SkipCounter = skipCounter >= 0 ? skipCounter : _Inputs.ChestSkipCounter;
    _SkipThreshold = _Inputs.SkipThreshold;
    _ShopFactor = _Inputs.ShopFactor;

    _StartingGold = _Inputs.GoldCount;
    // Set here and not in Simulate, so a Stop that arrives while the task still waits in the pool
    // is respected: the loop then ends before the first chest.
    _IsRunning = true;

    // The target counts as a pity candidate itself, so the list is never empty when its size goes
    // into the base probability.
    if (std::find(_PityCandidates.begin(), _PityCandidates.end(), _TargetKey) == _PityCandidates.end())
        _PityCandidates.push_back(_TargetKey);
    // Taken at construction, so the logged duration includes the wait in the pool.
    _StartTicks = Engine::Clock::TicksUsec();

    if (Log::IsEnabled(Log::Level::Info))
        Logger().Info("Chest Opener started. Pity candidates = {}, chest price mod = {:.2f}, starting gold = {}, free rolls = {}",
                      fmt::format("{}", fmt::join(_PityCandidates, ", ")), _Inputs.PriceModifier,
                      FastNumberFormat::format_large_number(_StartingGold), FastNumberFormat::format_large_number(_FreeRollsLeft));
}

// Needs an object owned by a shared_ptr, as Create makes it. Both callbacks hold that ownership,
// so the simulation outlives a caller who drops his reference.
void AllInChestOpener::Queue(Engine::WorkerPool& pool) {
    Logger().Debug("All-In Simulation Chest Opener");
    const auto self = shared_from_this();
    pool.Submit([self](const Engine::CancelToken&) { Simulate(self); },
                ThreadHighPriority ? Engine::TaskPriority::High : Engine::TaskPriority::Normal,
                // A task the pool dropped before it ran still completes, having found nothing.
                [self](bool) {
                    // After a normal run Simulate has also deferred a Complete. Whichever comes
                    // second finds _Completed set and does nothing.
                    if (!self->_Completed) self->Complete();
                });
}

bool AllInChestOpener::IsRunning() const {
    std::lock_guard lock(_Mutex);
    return _IsRunning;
}

// Only lowers the flag. The per-chest loop sees it before its next chest, a batch already begun
// runs to its end, and what was found so far still reaches Complete and the listeners.
void AllInChestOpener::Stop() {
    std::lock_guard lock(_Mutex);
    _IsRunning = false;
}

LargeNumber AllInChestOpener::NumberOfCarriagesFound() const {
    std::lock_guard lock(_Mutex);
    return LargeNumber::min(_Found, _TargetNumber);
}

bool AllInChestOpener::KeepGoing() const {
    std::lock_guard lock(_Mutex);
    return _IsRunning;
}

// Chance that one chest yields the target, from two independent ways to hit. Example: pity chance
// 0.1 with 2 rolls gives 0.19, and 3 candidates scale it by 1/3 + 2/3 * 1/3 = 5/9 to about 0.1056.
// Odds of 0.02 over a tier of 4 give 0.005 per card, so 5 cards give about 0.0248. Together that
// is about 0.1277, or 0.1292 with the upgrade bonus.
double AllInChestOpener::CalculateBaseProbability(const AllInInputs& inputs, std::size_t pityCandidates,
                                                  std::int64_t tierSize) {
    const double odds = inputs.TargetRarityOdds;
    const double pityHit = 1.0 - std::pow(1.0 - inputs.PityChance, inputs.PityRolls);
    double pity = pityHit;
    if (pityCandidates > 1) {
        const double n = static_cast<double>(pityCandidates);
        pity = pityHit * (1.0 / n + (1.0 - 1.0 / n) * (1.0 / 3.0));
    }
    const double cards = static_cast<double>(inputs.CardCount);
    const double perCard = tierSize <= 1 ? odds : odds / static_cast<double>(tierSize);
    const double quality = 1.0 - std::pow(1.0 - perCard, cards);
    // Adds both chances and takes off the overlap, so a chest that hits both ways counts once.
    double p = pity + quality - pity * quality;
    if (inputs.UpgradeChance > 0.0) p += UpgradeChanceBonus;
    return p;
}

void AllInChestOpener::Simulate(const std::shared_ptr<AllInChestOpener>& simulation) {
    if (!simulation) return;
    AllInChestOpener& s = *simulation;
    // The tallies add up on the object, so a second run would count on top of the first. The
    // atomic exchange lets exactly one caller through.
    if (s._Simulated.exchange(true)) {
        Logger().Error("The simulation for {} was run a second time; ignored", s._TargetKey);
        return;
    }

    const double p = CalculateBaseProbability(s._Inputs, s._PityCandidates.size(), s._TierSize);
    s._BaseProbability = p;
    // p is a divisor below: zero, a negative value or NaN would make the batch size meaningless.
    if (!std::isfinite(p) || p <= 0.0) {
        // Nothing could ever be found (a damaged card count or odds): end at once.
        Logger().Error("The chance per chest for {} is {}; nothing can be found, the simulation ends", s._TargetKey, p);
        s._Failed = true;
    }

    while (!s._Failed) {
        LargeNumber found;
        {
            // Held just long enough to copy the count, so readers and Stop are not blocked during
            // the arithmetic.
            std::lock_guard lock(s._Mutex);
            if (!s._IsRunning) break;
            found = s._Found;
        }
        if (found.is_greater_or_equal(s._TargetNumber)) break;
        // The expected number of chests for what is still missing. With p = 0.125, 100 missing
        // finds give 800 chests and are rolled one by one, while 200 give 1,600 and go through
        // RunBatch.
        const LargeNumber batch =
            s._TargetNumber.subtract(found).divide_float(p).clamp(LargeNumber::zero(), MaxBatchSize());
        if (batch.is_less_or_equal(LargeNumber::from_int(PerChestThreshold))) {
            // A pass ends only when everything is found or the run was stopped. Zero paid finds
            // can therefore also mean that free rolls found it all, and leaving is right in either
            // case.
            if (s.RunPerChest() == 0) break;
        } else {
            s.RunBatch(batch);
        }
    }
    if (s._GoldSpent.is_negative()) s._GoldSpent.mutable_set_zero();
    // Reached after success, stop and failure alike. The captured pointer keeps the simulation
    // alive until Complete has run.
    Engine::CallDeferred([simulation] { simulation->Complete(); });
}

// Tries plain integer arithmetic first and falls back to LargeNumber when the opened count exceeds
// int64 or the integer calculation reports failure. The range check has to come first, because
// to_int relies on it.
void AllInChestOpener::UpdatePrice(LargeNumber& price) const {
    std::int64_t value = 0;
    if (_OpenedCount.is_at_most_int64_max() &&
        ChestPrice::TryCalculateChestPrice(_OpenedCount.to_int(), _Inputs.PriceModifier, value)) {
        // In place: the number keeps its storage, so the per-chest loop allocates nothing.
        price.mutable_set_zero();
        price.mutable_add_int(value);
        return;
    }
    price = ChestPrice::CalculateChestPrice(_OpenedCount).multiply_percent(_Inputs.PriceModifier);
}

std::int64_t AllInChestOpener::RunPerChest() {
    LargeNumber needed;
    {
        std::lock_guard lock(_Mutex);
        needed = _TargetNumber.subtract(_Found);
    }
    // The driver comes here only with at most 1,000 chests expected, so this fits.
    const std::int64_t toFind = needed.to_int();
    const double p = _BaseProbability;
    const std::int64_t f = _ShopFactor;
    const std::int64_t n = _SkipThreshold;

    if (Log::IsEnabled(Log::Level::Debug))
        Logger().Debug("Per-chest pass for {}: {} to find, p = {}, opened count {}, free rolls {}, skip counter {}",
                       _TargetKey, toFind, p, _OpenedCount.to_string(), _FreeRollsLeft.to_string(), _SkipCounter);

    // Tallied in plain integers and added to the members after the loop. NumberOfCarriagesFound
    // therefore does not move during a pass, and a stopped pass still hands over its finds.
    std::int64_t foundInPass = 0, added = 0, skipped = 0, paidFinds = 0, opened = 0;
    LargeNumber price;
    UpdatePrice(price);
    while (foundInPass < toFind && KeepGoing()) {
        ++opened;
        // One random draw per chest, free or paid, so the sequence of rolls does not depend on the
        // free rolls.
        const bool holds = _Random.Randf() < p;
        if (holds) ++foundInPass;
        if (_FreeRollsLeft.is_greater_than_zero()) {
            // A free roll costs nothing and moves no counter.
            _FreeRollsLeft.mutable_decrement();
            _FreeRollsUsed.mutable_increment();
            continue;
        }
        // Charged before the count moves: a chest costs the price that stood when it was opened,
        // and any rise applies from the next paid one.
        _GoldSpent.mutable_add(price);
        bool moved = false;
        if (holds) {
            ++paidFinds;
            _OpenedCount.mutable_add_int(f);
            added += f;
            moved = true;
        } else {
            ++skipped;
            // Every n-th paid miss raises the opened count as a find does. With n = 3 and a
            // counter starting at 1, the second miss brings it to 3, resets it to 0 and adds f.
            // The test for n > 0 also prevents a remainder by zero.
            if (n > 0 && ++_SkipCounter % n == 0) {
                _SkipCounter = 0;
                _OpenedCount.mutable_add_int(f);
                added += f;
                moved = true;
            }
        }
        // The price depends on the opened count alone, so it is worked out again only after a
        // change.
        if (moved) UpdatePrice(price);
    }
    {
        std::lock_guard lock(_Mutex);
        _Found.mutable_add_int(foundInPass);
    }
    _ChestsAdded.mutable_add_int(added);
    _ChestsSkipped.mutable_add_int(skipped);

    if (Log::IsEnabled(Log::Level::Debug))
        Logger().Debug("Per-chest pass for {}: opened {} chests, found {} ({} paid with gold), added {}, skipped {}, gold {}",
                       _TargetKey, opened, foundInPass, paidFinds, added, skipped, _GoldSpent.to_string());
    return paidFinds;
}

// Settles all missing finds at once without random draws. For 300 missing at p = 0.125 it expects
// 2,400 chests, of which 2,100 are skipped. The found count then equals the target, so the loop in
// Simulate ends at its next check.
void AllInChestOpener::RunBatch(const LargeNumber& batch) {
    LargeNumber needed;
    {
        std::lock_guard lock(_Mutex);
        needed = _TargetNumber.subtract(_Found);
    }
    // The batch divides the cost further down, so it must be positive. Setting _Failed also ends
    // the loop in Simulate.
    if (batch.is_less_or_equal_zero()) {
        Logger().Error("Batch of {} chests for {}; the simulation ends", batch.to_string(), _TargetKey);
        _Failed = true;
        return;
    }
    const double p = _BaseProbability;
    const double m = _Inputs.PriceModifier;
    const LargeNumber expected = needed.divide_float(p);
    // The upgrade bonus can lift p above 1, which puts the expected chests below the finds; the
    // skipped count then stays at zero.
    const LargeNumber skipped = expected.subtract(needed).max_zero();
    {
        std::lock_guard lock(_Mutex);
        _Found.mutable_add(needed);
    }
    // on_the_house: one find in three is exempt from the count.
    LargeNumber added = _Inputs.OnTheHouse ? needed.subtract(needed.divide_int(3)) : needed;
    added.mutable_multiply_int(_ShopFactor);

    // Found and skipped chests take the modifier once; every skipped chest is charged at the
    // price from before the batch.
    LargeNumber cost = ChestPrice::CalculateBulkChestPrice(_OpenedCount, added)
                           .add(skipped.multiply(ChestPrice::CalculateChestPrice(_OpenedCount)))
                           .multiply_percent(m);
    if (_FreeRollsLeft.is_greater_than_zero()) {
        // Each free roll takes off the average cost of a chest. With a batch of 2,400, 600 free
        // rolls save a quarter. With 3,000 the discount exceeds the cost, which stops at zero;
        // 2,400 rolls are used and 600 remain.
        const LargeNumber discount = cost.divide(batch).multiply(_FreeRollsLeft);
        const LargeNumber used = LargeNumber::min(expected, _FreeRollsLeft);
        _FreeRollsLeft.mutable_subtract(used);
        _FreeRollsUsed.mutable_add(used);
        cost = cost.subtract(discount).max_zero();
    }
    _ChestsSkipped.mutable_add(skipped);
    _ChestsAdded.mutable_add(added);
    _GoldSpent.mutable_add(cost);
    _OpenedCount.mutable_add(added);
    if (_SkipThreshold > 0) {
        // Does the per-chest skip counting in one division. With a threshold of 10, a counter of 7
        // and 2,105 skipped chests, the total of 2,112 gives 211 rises of _ShopFactor and leaves
        // the counter at 2. The cost is already fixed here, so these rises do not change it.
        const LargeNumber total = skipped.add_int(_SkipCounter);
        const LargeNumber extra = total.divide_int(_SkipThreshold).multiply_int(_ShopFactor);
        _OpenedCount.mutable_add(extra);
        _ChestsAdded.mutable_add(extra);
        _SkipCounter = total.remainder(LargeNumber::from_int(_SkipThreshold)).to_int();
    }

    if (Log::IsEnabled(Log::Level::Debug))
        Logger().Debug("Batch for {}: {} needed, batch {}, p = {}, expected {}, skipped {}, added {}, gold {}, free rolls used {}",
                       _TargetKey, needed.to_string(), batch.to_string(), p, expected.to_string(), skipped.to_string(),
                       added.to_string(), cost.to_string(), _FreeRollsUsed.to_string());
}

void AllInChestOpener::Complete() {
    if (_Completed) return;
    _Completed = true;
    _EndTicks = Engine::Clock::TicksUsec();
    {
        std::lock_guard lock(_Mutex);
        // Judged by the count and not by the running flag, so a Stop after the last find still
        // leaves a success. A target of zero succeeds without opening a chest, provided the base
        // probability was valid.
        _IsSuccessful = !_Failed && _Found.is_greater_or_equal(_TargetNumber);
        _IsRunning = false;
    }
    if (Log::IsEnabled(Log::Level::Info)) {
        // The lock is released by now, since NumberOfCarriagesFound takes it itself.
        const LargeNumber found = NumberOfCarriagesFound();
        const LargeNumber opened = ChestsOpened();
        const double ratio = found.is_greater_than_zero() ? opened.ratio_to(found) : 0.0;
        const double seconds = static_cast<double>(_EndTicks - _StartTicks) / 1'000'000.0;
        Logger().Info("All-In chest opener finished. Opened {} chests in {:.2f} seconds (chest/carriage ratio: {:.2f}). "
                      "Spent {} gold. Success={}",
                      FastNumberFormat::format_large_number(opened), seconds, ratio,
                      FastNumberFormat::format_large_number(_GoldSpent), _IsSuccessful ? "true" : "false");
    }
    // Comes last, so listeners such as the one from RunSimulation read the final outcome and end
    // time.
    Finished.Emit();
}
