// The flame, gravity, railgun, saw and sonic carriages in a late-game crowd: 40 star-10
// carriages (eight of each kind, in turn) around the objective, working over 2,000 creatures
// that never die, for 600 frames of the match at 60 frames a second, with the combustion,
// flamer and sharpened-blades relics held, beside the same crowd without the carriages (the
// baseline of the same run). The difference is the kinds' share: their loops, the flame ticks
// and burns, the balls' pulls, the rails, the blades' grinding and bleeds, the waves. The field
// is warmed for two seconds first. Each run reports the median and the worst single frame as
// counters (microseconds).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Support/CarriageArena.h"

namespace {

constexpr int Carriages = 40;
constexpr int Frames = 600;

// The kinds placed in turn.
const std::vector<std::string> ShootingKinds = {"flamethrower", "gravity", "railgun", "saw", "sonic"};
// Relics held over the field.
const std::vector<std::string> HeldRelics = {"combustion", "flamer", "sharpened_blades"};

void RunFrames(benchmark::State& state, bool with_carriages) {
    CarriageArena arena(with_carriages ? ShootingKinds : std::vector<std::string>{}, with_carriages ? Carriages : 0, HeldRelics);
    TimeArenaFrames(state, arena, with_carriages ? static_cast<std::size_t>(Carriages) : 0);
}

void BM_FieldCarriagesOverTheCrowd(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_FieldCarriagesOverTheCrowd)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(Frames)
    ->Repetitions(3)
    ->ComputeStatistics("worst", WorstOfRuns);

void BM_FieldCarriagesBaselineCrowdOnly(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_FieldCarriagesBaselineCrowdOnly)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(Frames)
    ->Repetitions(3)
    ->ComputeStatistics("worst", WorstOfRuns);

} // namespace
