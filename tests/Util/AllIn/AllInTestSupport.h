// Shared by the all-in tests: a plain input record (no relics, shop level 1, Easy, price
// modifier 1, no free rolls) whose chance per chest is 0.142625, and a simulation run to its
// end on the test's own thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Deferred.h"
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

} // namespace AllInTest
