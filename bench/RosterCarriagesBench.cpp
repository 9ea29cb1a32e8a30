// The carriages' share of the late-game frame: 39 star-10 carriages of every weapon kind (the
// catalogue's order, the first kinds twice) around the objective, working over 2,000 standing
// creatures that never die, for 600 frames of the match at 60 frames a second, beside the same
// crowd without the carriages (the baseline of the same run). The difference is the kinds'
// per-frame work and damage paths with their shots and field objects; the creatures stand, so
// walking is not in it, but the collision world's work for the carriages' own shots and areas
// is. Goal 0.8 ms a frame. Each run reports the median and the worst single frame as counters
// (microseconds).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "GameObjects/Train/TrainDb.h"
#include "Support/CarriageArena.h"

namespace {

constexpr int Carriages = 39;
constexpr int Frames = 600;

std::vector<std::string> WeaponKinds() {
    std::vector<std::string> keys;
    for (const TrainDb::CarriageRow& row : TrainDb::Carriages())
        if (row.Type == CarriageType::Defensive) keys.push_back(row.Key);
    return keys;
}

void RunFrames(benchmark::State& state, bool with_carriages) {
    CarriageArena arena(with_carriages ? WeaponKinds() : std::vector<std::string>{}, with_carriages ? Carriages : 0);
    TimeArenaFrames(state, arena, with_carriages ? static_cast<std::size_t>(Carriages) : 0);
}

void BM_MixedCarriagesOverTheCrowd(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_MixedCarriagesOverTheCrowd)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(Frames)
    ->Repetitions(3)
    ->ComputeStatistics("worst", WorstOfRuns);

void BM_MixedCarriagesBaselineCrowdOnly(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_MixedCarriagesBaselineCrowdOnly)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(Frames)
    ->Repetitions(3)
    ->ComputeStatistics("worst", WorstOfRuns);

} // namespace
