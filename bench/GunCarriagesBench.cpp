// The plain guns' firing in a late-game crowd: 39 star-10 machine guns and shotguns around the
// objective firing over 2,000 creatures that never die, 600 frames of the match at 60 frames a
// second, beside the same crowd without the guns (the baseline of the same run). The difference
// of the two medians is the guns' share (spray and fan draws, shot leases, flight and hits);
// goal 0.2 ms a frame. The shot pools are warmed for two seconds first, and the allocations of
// the measured frames are counted (goal: none).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Support/CarriageArena.h"
#include "Support/CountingAllocator.h"

namespace {

constexpr int Guns = 39;
constexpr int Frames = 600;

const std::vector<std::string> GunKinds = {"machine_gun", "shotgun"};


void RunFrames(benchmark::State& state, bool with_guns) {
    CarriageArena arena(with_guns ? GunKinds : std::vector<std::string>{}, with_guns ? Guns : 0);
    if (with_guns && arena.units.size() != static_cast<std::size_t>(Guns)) {
        state.SkipWithError("the guns could not be placed");
        return;
    }
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = CountingAllocator::Count();
        CountingAllocator::Arm();
        arena.match->Step();
        CountingAllocator::Disarm();
        allocations += CountingAllocator::Count() - before;
    }
    state.counters["allocs_per_frame"] = CountingAllocator::PerIteration(allocations, state);
}

void BM_GunsFiringOverTheCrowd(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_GunsFiringOverTheCrowd)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(Frames)
    ->Repetitions(3)
    ->ComputeStatistics("worst", WorstOfRuns);

void BM_GunsBaselineCrowdOnly(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_GunsBaselineCrowdOnly)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(Frames)
    ->Repetitions(3)
    ->ComputeStatistics("worst", WorstOfRuns);

} // namespace
