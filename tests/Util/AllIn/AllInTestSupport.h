// Shared by the all-in tests: a plain input record (no relics, shop level 1, Easy, price
// modifier 1, no free rolls) whose chance per chest is 0.142625, and a simulation run to its
// end on the test's own thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <latch>
#include <memory>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Jobs/WorkerPool.h"
#include "Util/AllIn/AllInChestOpener.h"
#include "Util/AllIn/AllInInputs.h"

namespace AllInTest {

inline AllInInputs PlainInputs(std::uint64_t seed = 12345) {
    AllInInputs in;
    in.TargetRarityOdds = 0.15; // uncommon
    in.CardCount = 3;
    in.FreeRolls = LargeNumber();
    in.GoldCount = LargeNumber::from_int(1'000'000);
    in.HighestStarLevel = 1;
    in.RequestSeed = seed;
    return in;
}

// Tier of three uncommon kinds: p = 1 - (1 - 0.15 / 3)^3.
constexpr std::int64_t PlainTier = 3;

struct Request {
    std::string key = "cannon";
    LargeNumber target = LargeNumber::from_int(10);
    LargeNumber chestsToAdd;
    std::int64_t skipCounter = -1;
    std::int64_t targetLevel = 2;
    std::vector<std::string> pityCandidates;
    std::optional<LargeNumber> freeRolls;
    std::int64_t tierSize = PlainTier;
};

inline std::shared_ptr<AllInChestOpener> Make(const AllInInputs& inputs, const Request& r = {}) {
    return AllInChestOpener::Create(r.key, r.target, r.chestsToAdd, r.skipCounter, r.targetLevel, r.pityCandidates,
                                    r.freeRolls, r.tierSize, inputs);
}

// Runs the driver here, then its completion as the main thread would at the frame's end.
inline std::shared_ptr<AllInChestOpener> RunHere(const AllInInputs& inputs, const Request& r = {}) {
    auto simulation = Make(inputs, r);
    AllInChestOpener::Simulate(simulation);
    Engine::Deferred::FlushDeferred();
    return simulation;
}

// A two-thread pool whose workers are both held until Release (or the end), so a task
// submitted meanwhile waits in the queue.
class HeldPool {
public:
    HeldPool() {
        for (int i = 0; i < 2; ++i)
            Pool.Submit(
                [this](const Engine::CancelToken&) {
                    _Started.count_down();
                    _Release.wait();
                },
                Engine::TaskPriority::High);
        _Started.wait();
    }
    ~HeldPool() { Release(); }
    void Release() {
        if (!_Released) _Release.count_down();
        _Released = true;
    }

private:
    std::latch _Started{2}, _Release{1};
    bool _Released = false;

public:
    Engine::WorkerPool Pool{2}; // destroyed first: it waits for the held tasks, released above
};

// Runs the main thread's deferred calls every millisecond until `done` holds (at most 2 s).
inline void PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2'000 && !done(); ++i) {
        Engine::Deferred::FlushDeferred();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace AllInTest
