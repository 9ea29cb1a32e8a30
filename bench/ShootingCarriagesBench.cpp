// The shooting carriages in a late-game crowd: 39 star-10 carriages of the shooting kinds (about
// four of each kind, in turn) around the objective, firing over 2,000 creatures that never die,
// for 600 frames of the match at 60 frames a second, with the cannon-napalm and shrapnel relics
// held, beside the same crowd without the carriages (the baseline of the same run). The
// difference is the kinds' share: their loops, firing, the shots' flight and hits, the napalm
// ticks, the missile salvos, the slime pits; goal 0.3 ms a frame. The field is warmed for two seconds first. Each run reports the
// median and the worst single frame as counters (microseconds).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Support/CarriageArena.h"

namespace {

constexpr int Carriages = 39;
constexpr int Frames = 600;

// The kinds placed in turn.
const std::vector<std::string> ShootingKinds = {"bazooka", "boomerang",     "cannon",       "freezing", "grenade",
                                                "life",    "bounty_hunter", "mecha_hunter", "missile",  "slime"};
// Relics held over the field.
const std::vector<std::string> HeldRelics = {"cannon_napalm", "shrapnel"};

void RunFrames(benchmark::State& state, bool with_carriages) {
    CarriageArena arena(with_carriages ? ShootingKinds : std::vector<std::string>{}, with_carriages ? Carriages : 0, HeldRelics);
    TimeArenaFrames(state, arena, with_carriages ? static_cast<std::size_t>(Carriages) : 0);
}

void BM_ShootingCarriagesOverTheCrowd(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_ShootingCarriagesOverTheCrowd)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(Frames)
    ->Repetitions(3)
    ->ComputeStatistics("worst", WorstOfRuns);

void BM_ShootingCarriagesBaselineCrowdOnly(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_ShootingCarriagesBaselineCrowdOnly)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(Frames)
    ->Repetitions(3)
    ->ComputeStatistics("worst", WorstOfRuns);

} // namespace
