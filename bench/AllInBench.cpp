// The all-in opener's per-chest simulation: 1,024 simulations of 142 finds each (chance per
// chest 0.142625, Normal skips, price modifier 0.85, pinned seeds), first driven one after
// another on this thread, then through RunSimulation on a pool of 15 workers (as many as the
// machine has cores, if fewer) while this thread pumps the deferred calls every millisecond.
// Reports both wall times, openings (finds + skipped chests) per second and the speed-up.
//
// Baselines in the same run, for a shared machine: the same drivers on as many plain threads
// (what the pool's hand-over costs), and a fixed arithmetic loop on one thread and on as many
// threads (machine_parallelism: how many cores the machine actually gave at that moment).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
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
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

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

std::vector<std::shared_ptr<AllInChestOpener>> MakeSimulations() {
    std::vector<std::shared_ptr<AllInChestOpener>> sims;
    sims.reserve(Simulations);
    for (int i = 0; i < Simulations; ++i)
        sims.push_back(AllInChestOpener::Create("cannon", LargeNumber::from_int(Finds), LargeNumber(), -1, 1, {}, std::nullopt,
                                                3, BenchInputs(i)));
    return sims;
}

double Openings(const std::vector<std::shared_ptr<AllInChestOpener>>& sims) {
    double total = 0;
    for (const auto& s : sims) total += s->NumberOfCarriagesFound().add(s->ChestsSkipped()).to_double();
    return total;
}

// A fixed piece of arithmetic, run on `threads` threads at once; returns the wall time.
double ArithmeticSeconds(unsigned threads) {
    std::atomic<long> sink{0};
    const auto start = Clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&sink] {
            long x = 1;
            for (long k = 0; k < 20'000'000; ++k) x += (k * k) ^ (x >> 3);
            sink += x;
        });
    for (std::thread& t : pool) t.join();
    benchmark::DoNotOptimize(sink.load());
    return SecondsSince(start);
}

void BM_AllInPerChestSimulations(benchmark::State& state) {
    const Log::Level level = Log::LogLevel.load();
    Log::LogLevel = Log::Level::Warning;
    const unsigned workers = std::min(15u, std::max(2u, std::thread::hardware_concurrency()));

    for (auto _ : state) {
        // One after another on this thread.
        auto serial = MakeSimulations();
        auto start = Clock::now();
        for (const auto& s : serial) AllInChestOpener::Simulate(s);
        const double serialSeconds = SecondsSince(start);
        Engine::Deferred::FlushDeferred();
        const double serialOpenings = Openings(serial);
        serial.clear();

        // Through RunSimulation on the pool, this thread pumping the completions.
        Engine::WorkerPool pool(workers);
        int done = 0;
        double poolOpenings = 0;
        std::vector<std::shared_ptr<AllInChestOpener>> running;
        running.reserve(Simulations);
        start = Clock::now();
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
        const double poolSeconds = SecondsSince(start);
        running.clear();

        // Baseline: the same drivers on plain threads, no pool and no hand-over.
        auto plain = MakeSimulations();
        std::atomic<int> next{0};
        start = Clock::now();
        {
            std::vector<std::thread> threads;
            for (unsigned w = 0; w < workers; ++w)
                threads.emplace_back([&] {
                    for (int k; (k = next++) < Simulations;) AllInChestOpener::Simulate(plain[static_cast<std::size_t>(k)]);
                });
            for (std::thread& t : threads) t.join();
        }
        const double plainSeconds = SecondsSince(start);
        Engine::Deferred::FlushDeferred();
        plain.clear();

        // Baseline: how many cores the machine gives right now.
        const double one = ArithmeticSeconds(1);
        const double many = ArithmeticSeconds(workers);

        state.counters["workers"] = workers;
        state.counters["serial_s"] = serialSeconds;
        state.counters["pool_s"] = poolSeconds;
        state.counters["plain_threads_s"] = plainSeconds;
        state.counters["serial_openings"] = serialOpenings;
        state.counters["pool_openings"] = poolOpenings;
        state.counters["serial_openings_per_s"] = serialOpenings / serialSeconds;
        state.counters["pool_openings_per_s"] = poolOpenings / poolSeconds;
        state.counters["speedup"] = serialSeconds / poolSeconds;
        state.counters["machine_parallelism"] = workers * one / many;
    }
    Log::LogLevel = level;
}
BENCHMARK(BM_AllInPerChestSimulations)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
