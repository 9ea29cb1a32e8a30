// The carriages' share of the late-game frame: 39 star-10 carriages of every weapon kind (the
// catalogue's order, the first kinds twice) around the objective, working over 2,000 standing
// creatures that never die, for 600 frames of the match at 60 frames a second, beside the same
// crowd without the carriages (the baseline of the same run). The difference of
// median_without_pair_search_us is the kinds' per-frame work and damage paths with their shots
// and field objects, the collision world's pair search left out (it is the creatures' and the
// collision world's budget); the creatures stand, so walking is not in it either. Goal 0.8 ms a
// frame. The difference of median_frame_us is the same with the pair search for the carriages'
// own shots and areas in it. Each run reports the median and the worst single frame as counters
// (microseconds). BM_RosterKindAlone/N puts only the roster's carriages of the N-th weapon kind
// (one or two, as many as the roster holds) over the same crowd, to find which kinds own the time.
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

// The roster's carriages of one kind alone (the kind's key is the label).
void BM_RosterKindAlone(benchmark::State& state) {
    const std::vector<std::string> kinds = WeaponKinds();
    const std::size_t kind = static_cast<std::size_t>(state.range(0));
    if (kind >= kinds.size()) {
        state.SkipWithError("no such kind");
        return;
    }
    std::vector<std::string> roster;
    for (int i = 0; i < Carriages; ++i)
        if (static_cast<std::size_t>(i) % kinds.size() == kind) roster.push_back(kinds[kind]);
    state.SetLabel(kinds[kind]);
    // The arena hands the kinds out in turn, so a list of one key repeated places them all.
    CarriageArena arena(roster, static_cast<int>(roster.size()));
    TimeArenaFrames(state, arena, roster.size());
}
BENCHMARK(BM_RosterKindAlone)->Unit(benchmark::kMicrosecond)->Iterations(300)->DenseRange(0, 40);

} // namespace

