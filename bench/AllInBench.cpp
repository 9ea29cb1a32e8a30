// The all-in opener's per-chest simulation: 1,024 simulations of 142 finds each (chance per
// chest 0.142625, Normal skips, price modifier 0.85, pinned seeds), first driven one after
// another on this thread, then through RunSimulation on a pool of 15 workers (as many as the
// machine has cores, if fewer) while this thread pumps the deferred calls every millisecond.
// Reports both wall times, openings (finds + skipped chests) per second and the speed-up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Jobs/WorkerPool.h"
#include "Global/Log.h"
#include "Util/AllIn/AllInChestOpener.h"
#include "Util/AllIn/AllInResult.h"

namespace {

constexpr int Simulations = 1024;
constexpr std::int64_t Finds = 142;

AllInInputs BenchInputs(int i) {
    AllInInputs in;
    in.TargetRarityOdds = 0.15;
    in.CardCount = 3;
    in.SkipThreshold = 10;
    in.PriceModifier = 0.85;
    in.FreeRolls = LargeNumber();
    in.RequestSeed = 0x5EED0000ULL + static_cast<std::uint64_t>(i);
    return in;
}

double Openings(const AllInChestOpener& s) { return s.NumberOfCarriagesFound().add(s.ChestsSkipped()).to_double(); }

void BM_AllInPerChestSimulations(benchmark::State& state) {
    const Log::Level level = Log::LogLevel.load();
    Log::LogLevel = Log::Level::Warning;
    const unsigned workers = std::min(15u, std::max(2u, std::thread::hardware_concurrency()));
    using Clock = std::chrono::steady_clock;

    for (auto _ : state) {
        // One after another on this thread.
        std::vector<std::shared_ptr<AllInChestOpener>> sims;
        sims.reserve(Simulations);
        for (int i = 0; i < Simulations; ++i)
            sims.push_back(AllInChestOpener::Create("cannon", LargeNumber::from_int(Finds), LargeNumber(), -1, 1, {},
                                                    std::nullopt, 3, BenchInputs(i)));
        const auto t0 = Clock::now();
        for (const auto& s : sims) AllInChestOpener::Simulate(s);
        const double serialSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
        Engine::Deferred::FlushDeferred();
        double serialOpenings = 0;
        for (const auto& s : sims) serialOpenings += Openings(*s);
        sims.clear();

        // Through RunSimulation on the pool, the main thread pumping the completions.
        Engine::WorkerPool pool(workers);
        int done = 0;
        double poolOpenings = 0;
        std::vector<std::shared_ptr<AllInChestOpener>> running;
        running.reserve(Simulations);
        const auto t1 = Clock::now();
        for (int i = 0; i < Simulations; ++i)
            running.push_back(AllInChestOpener::RunSimulation(
                "cannon", LargeNumber::from_int(Finds),
                [&](const std::shared_ptr<AllInResult>& r) {
                    poolOpenings += r->CarriagesFound.add(r->ChestsSkipped).to_double();
                    ++done;
                },
                LargeNumber(), -1, 1, {}, std::nullopt, 3, BenchInputs(i), &pool));
        while (done < Simulations) {
            Engine::Deferred::FlushDeferred();
            if (done < Simulations) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const double poolSeconds = std::chrono::duration<double>(Clock::now() - t1).count();

        state.counters["serial_s"] = serialSeconds;
        state.counters["pool_s"] = poolSeconds;
        state.counters["workers"] = workers;
        state.counters["serial_openings"] = serialOpenings;
        state.counters["pool_openings"] = poolOpenings;
        state.counters["serial_openings_per_s"] = serialOpenings / serialSeconds;
        state.counters["pool_openings_per_s"] = poolOpenings / poolSeconds;
        state.counters["speedup"] = serialSeconds / poolSeconds;
    }
    Log::LogLevel = level;
}
BENCHMARK(BM_AllInPerChestSimulations)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
