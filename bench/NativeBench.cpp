// The creature grid under a heavy match: 2,000 creatures walking toward the objective, 40
// carriages on a track around it asking their targeting questions, and the same questions
// answered by a linear scan of the same creatures in the same run. Two crowds: "packs" puts two
// fifths of the creatures into eight dense packs closing in on the objective (the hard case for
// the clump search), "spread" scatters all of them over the map; "fights" is the packs with a
// death and a newcomer every frame, as under fire.
//
// Every frame, every creature walks a step first (as the physics step moves the whole crowd
// before the carriages ask), so whatever the grid keeps between frames is paid for by the
// queries that bring it up to date. The walk itself is not timed: its cost through the grid is
// BM_GridPhysicsStep. Times are the thread's CPU time of the questions alone. Under valgrind
// (--tool=callgrind --collect-atstart=no) only the questions are collected, and the number of
// frames asked is printed at exit.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "Engine/Core/Random.h"
#include "Util/UnitGrid.h"

namespace {

using Engine::Vector2;

struct Creature {
    std::int64_t id;
    Vector2 p;
    Vector2 v;
    UnitGrid::Cell cell;
};

struct Carriage {
    Vector2 p;
    double minRange, maxRange, aoe;
};

// The linear scan a match would do without the grid: every creature, every question.
struct LinearScan {
    struct Unit {
        float x, y;
        std::int64_t id;
    };
    std::vector<Unit> units;

    static double D2(const Unit& u, double x, double y) {
        const double dx = double(u.x) - x, dy = double(u.y) - y;
        return dx * dx + dy * dy;
    }
    std::int64_t Best(Vector2 p, double minR, double maxR, bool farthest) const {
        const double lo = minR * minR, hi = maxR * maxR;
        std::int64_t best = -1;
        double bestD = farthest ? -1.0 : INFINITY;
        for (const Unit& u : units) {
            const double d = D2(u, p.x, p.y);
            if (d < lo || d > hi) continue;
            const bool better = farthest ? (d > bestD || (d == bestD && u.id < best))
                                         : (d < bestD || (d == bestD && u.id < best));
            if (better) best = u.id, bestD = d;
        }
        return best;
    }
    std::int64_t Clump(Vector2 p, double minR, double maxR, double radius) const {
        const double lo = minR * minR, hi = maxR * maxR, rr = radius * radius;
        std::int64_t best = -1;
        std::size_t bestN = 0;
        for (const Unit& c : units) {
            const double d = D2(c, p.x, p.y);
            if (d < lo || d > hi) continue;
            std::size_t n = 0;
            for (const Unit& u : units) n += D2(u, c.x, c.y) <= rr;
            if (best < 0 || n > bestN || (n == bestN && c.id < best)) best = c.id, bestN = n;
        }
        return best;
    }
};

struct Match {
    UnitGrid grid;
    std::vector<Creature> creatures;
    std::vector<Carriage> carriages;
    LinearScan scan;
    Vector2 objective{840, 450};
    int steps = 0;
    // With fights, one creature a frame dies and a newcomer enters where it fell, so that the
    // crowd keeps its packs however long a run lasts.
    bool fights = false;
    std::int64_t nextId = 2000;
    Engine::RandomGenerator spawns{1234};

    explicit Match(bool packs, bool withFights = false) : fights(withFights) {
        Engine::RandomGenerator rng(77);
        grid.Initialize(128.0);
        for (std::int64_t id = 0; id < 2000; ++id) {
            Vector2 p;
            if (!packs || id % 5 < 3) {
                p = {float(rng.RandfRange(-200, 1880)), float(rng.RandfRange(-200, 1100))};
            } else { // eight packs closing in on the objective
                const double a = (id % 8) * (Engine::Tau / 8.0);
                p = {float(objective.x + 320 * std::cos(a) + rng.Randfn(0, 70)),
                     float(objective.y + 220 * std::sin(a) + rng.Randfn(0, 70))};
            }
            const Vector2 v = (objective - p).Normalized() * float(rng.RandfRange(40, 90));
            creatures.push_back({id, p, v, grid.AddUnit(id, p)});
            scan.units.push_back({p.x, p.y, id});
        }
        for (int i = 0; i < 40; ++i) {
            const double a = i * (Engine::Tau / 40.0);
            const Vector2 p{float(objective.x + 430 * std::cos(a)), float(objective.y + 270 * std::sin(a))};
            const double minRange = i % 4 == 0 ? 120.0 : 0.0;
            carriages.push_back({p, minRange, rng.RandfRange(300, 450), rng.RandfRange(75, 200)});
        }
        Check();
    }

    // The comparison is only fair if both answer the same.
    void Check() const {
        for (const Carriage& c : carriages) {
            if (grid.GetNearestUnit(c.p, c.minRange, c.maxRange) != scan.Best(c.p, c.minRange, c.maxRange, false) ||
                grid.GetFarthestUnit(c.p, c.minRange, c.maxRange) != scan.Best(c.p, c.minRange, c.maxRange, true) ||
                grid.FindLargestClump(c.p, c.minRange, c.maxRange, c.aoe) !=
                    scan.Clump(c.p, c.minRange, c.maxRange, c.aoe)) {
                std::fprintf(stderr, "grid and scan disagree after %d steps\n", steps);
                std::abort();
            }
        }
    }

    // Every creature walks 1/60 s and hands its position to the grid and to the scan's array. The
    // walk turns round every 120 steps so the crowd stays on the map however long a run lasts.
    void Walk() {
        const float dir = (steps++ / 120) % 2 ? -1.0f : 1.0f;
        for (std::size_t i = 0; i < creatures.size(); ++i) {
            Creature& c = creatures[i];
            c.p += c.v * (dir / 60.0f);
            c.cell = grid.UpdateUnitPosition(c.cell, c.id, c.p);
            scan.units[i].x = c.p.x;
            scan.units[i].y = c.p.y;
        }
        if (fights) {
            const std::size_t i = std::size_t(steps) * 7919 % creatures.size();
            Creature& c = creatures[i];
            grid.RemoveUnit(c.cell, c.id);
            const Vector2 p = c.p;
            const std::int64_t id = nextId++;
            c = {id, p, (objective - p).Normalized() * float(spawns.RandfRange(40, 90)), grid.AddUnit(id, p)};
            scan.units[i] = {p.x, p.y, id};
        }
    }
};

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The questions of one frame, timed on the thread's CPU clock and alone collected under callgrind.
std::size_t MeasuredFrames = 0;
template <class Fn>
void TimeFrame(benchmark::State& state, Fn&& ask) {
    if (MeasuredFrames++ == 0 && RUNNING_ON_VALGRIND)
        std::atexit([] { std::fprintf(stderr, "measured frames: %zu\n", MeasuredFrames); });
    const double start = ThreadSeconds();
    CALLGRIND_TOGGLE_COLLECT;
    ask();
    CALLGRIND_TOGGLE_COLLECT;
    state.SetIterationTime(ThreadSeconds() - start);
}

enum Crowd { Packs, Spread, Fights };

Match& TheMatch(Crowd crowd) {
    static Match packs(true);
    static Match spread(false);
    static Match fights(true, true);
    return crowd == Packs ? packs : crowd == Spread ? spread : fights;
}

enum Query { Nearest, Farthest, Clump, All };

template <class Fn>
void AskEveryCarriage(const Match& m, Query q, Fn&& ask) {
    for (const Carriage& c : m.carriages) {
        if (q == Nearest || q == All) ask(Nearest, c);
        if (q == Farthest || q == All) ask(Farthest, c);
        if (q == Clump || q == All) ask(Clump, c);
    }
}

// Each iteration is one frame: the whole crowd steps (untimed), then the carriages ask. Every
// 250th frame of the three-question run also checks the grid against the scan (untimed).
void BM_GridQueries(benchmark::State& state) {
    Match& m = TheMatch(static_cast<Crowd>(state.range(1)));
    const auto q = static_cast<Query>(state.range(0));
    for (auto _ : state) {
        m.Walk();
        TimeFrame(state, [&] {
            AskEveryCarriage(m, q, [&](Query kind, const Carriage& c) {
                std::int64_t id = kind == Nearest    ? m.grid.GetNearestUnit(c.p, c.minRange, c.maxRange)
                                  : kind == Farthest ? m.grid.GetFarthestUnit(c.p, c.minRange, c.maxRange)
                                                     : m.grid.FindLargestClump(c.p, c.minRange, c.maxRange, c.aoe);
                benchmark::DoNotOptimize(id);
            });
        });
        if (q == All && m.steps % 250 == 0 && !RUNNING_ON_VALGRIND) m.Check();
    }
}

void BM_ScanQueries(benchmark::State& state) {
    Match& m = TheMatch(static_cast<Crowd>(state.range(1)));
    const auto q = static_cast<Query>(state.range(0));
    for (auto _ : state) {
        m.Walk();
        TimeFrame(state, [&] {
            AskEveryCarriage(m, q, [&](Query kind, const Carriage& c) {
                std::int64_t id = kind == Nearest    ? m.scan.Best(c.p, c.minRange, c.maxRange, false)
                                  : kind == Farthest ? m.scan.Best(c.p, c.minRange, c.maxRange, true)
                                                     : m.scan.Clump(c.p, c.minRange, c.maxRange, c.aoe);
                benchmark::DoNotOptimize(id);
            });
        });
    }
}

// One physics step: every creature walks 1/60 s and hands its cell back. The walk turns round
// every 120 steps so the crowd stays on the map however long the benchmark runs.
// A crowd of its own, so that the query benchmarks' grid and scan stay in step.
Match& Walkers() {
    static Match walkers(true);
    return walkers;
}

void BM_GridPhysicsStep(benchmark::State& state) {
    Match& m = Walkers();
    int step = 0;
    for (auto _ : state) {
        const float dir = (step++ / 120) % 2 ? -1.0f : 1.0f;
        for (Creature& c : m.creatures) {
            c.p += c.v * (dir / 60.0f);
            c.cell = m.grid.UpdateUnitPosition(c.cell, c.id, c.p);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(m.creatures.size()));
}

// The same walk stored into the scan's flat array: the floor any update scheme pays.
void BM_ScanPhysicsStep(benchmark::State& state) {
    Match& m = Walkers();
    int step = 0;
    for (auto _ : state) {
        const float dir = (step++ / 120) % 2 ? -1.0f : 1.0f;
        for (std::size_t i = 0; i < m.creatures.size(); ++i) {
            Creature& c = m.creatures[i];
            c.p += c.v * (dir / 60.0f);
            m.scan.units[i].x = c.p.x;
            m.scan.units[i].y = c.p.y;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(m.creatures.size()));
}

// The room a packed field of 3,000 creatures (the packs of the query benchmarks, more of them)
// keeps after one clump search: what an hour-long match pays for the search's lists. The time is
// the first search's, lists built from nothing.
void BM_GridClumpRoom(benchmark::State& state) {
    std::size_t before = 0, after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Engine::RandomGenerator rng(77);
        const Vector2 objective{840, 450};
        auto grid = std::make_unique<UnitGrid>();
        grid->Initialize(128.0);
        for (std::int64_t id = 0; id < 3000; ++id) {
            const double a = (id % 8) * (Engine::Tau / 8.0);
            grid->AddUnit(id, {float(objective.x + 320 * std::cos(a) + rng.Randfn(0, 70)),
                               float(objective.y + 220 * std::sin(a) + rng.Randfn(0, 70))});
        }
        before = grid->ReservedBytes();
        state.ResumeTiming();
        benchmark::DoNotOptimize(grid->FindLargestClump({float(objective.x + 430), objective.y}, 0.0, 400.0, 120.0));
        state.PauseTiming();
        after = grid->ReservedBytes();
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_before"] = double(before);
    state.counters["bytes_after"] = double(after);
}

} // namespace

// Under valgrind every query benchmark asks 120 frames (the crowd's first walk inward), so that
// instruction counts compare the same frames.
void FixedFramesUnderValgrind(benchmark::internal::Benchmark* b) {
    if (RUNNING_ON_VALGRIND) b->Iterations(120);
}

// query: 0 nearest, 1 farthest, 2 largest clump, 3 all three; crowd: 0 packs, 1 spread, 2 the
// packs with fights (a death and a newcomer every frame).
BENCHMARK(BM_GridQueries)->ArgNames({"query", "crowd"})->ArgsProduct({{Nearest, Farthest, Clump, All}, {Packs, Spread, Fights}})->UseManualTime()->Unit(benchmark::kMicrosecond)->Apply(FixedFramesUnderValgrind);
BENCHMARK(BM_ScanQueries)->ArgNames({"query", "crowd"})->ArgsProduct({{Nearest, Farthest, Clump, All}, {Packs, Spread}})->UseManualTime()->Unit(benchmark::kMicrosecond)->Apply(FixedFramesUnderValgrind);
BENCHMARK(BM_GridPhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridClumpRoom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanPhysicsStep)->Unit(benchmark::kMicrosecond);
