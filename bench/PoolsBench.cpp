// The pools' own costs. A lease-and-return pair on a grown node pool (goal: under 30 ns, no
// heap allocation), for a shot that knows its pool and for a plain node found by its instance
// id; and 2,000 creature leases with their row loads (goal: under 2 ms), from a warm pool and
// from a fresh one that makes every creature. "allocs_per_call" counts heap allocations in the
// timed loop.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "GameObjects/Creatures/Creature.h"
#include "Global/Log.h"
#include "Pools/CreaturePool.h"
#include "Pools/NodePool.h"
#include "Pools/PoolTestTypes.h"
#include "Support/CountingAllocator.h"

namespace {

void Report(benchmark::State& state, std::uint64_t allocations) {
    state.counters["allocs_per_call"] = benchmark::Counter(CountingAllocator::PerIteration(allocations, state));
}

// A pool that has grown to a working size: 200 objects made and back, 100 of them out again.
std::unique_ptr<NodePool> GrownPool(const char* layout) {
    PoolTest::RegisterLayouts();
    auto pool = std::make_unique<NodePool>(10, PoolTest::Layout(layout));
    std::vector<Engine::Node*> out;
    for (int i = 0; i < 200; ++i) out.push_back(pool->Acquire());
    for (Engine::Node* node : out) pool->Relinquish(node);
    for (int i = 0; i < 100; ++i) (void)pool->Acquire();
    return pool;
}

void BM_NodePoolLeaseAndReturnMember(benchmark::State& state) {
    const auto pool = GrownPool(PoolTest::ShotLayout);
    const CountingAllocator::Armed armed;
    for (auto _ : state) {
        auto* shot = static_cast<PoolTest::Shot*>(pool->Acquire());
        benchmark::DoNotOptimize(shot);
        pool->Relinquish(shot);
    }
    Report(state, armed.Count());
}
BENCHMARK(BM_NodePoolLeaseAndReturnMember)->Iterations(1000000);

void BM_NodePoolLeaseAndReturnPlainNode(benchmark::State& state) {
    const auto pool = GrownPool(PoolTest::PlainLayout);
    const CountingAllocator::Armed armed;
    for (auto _ : state) {
        Engine::Node* node = pool->Acquire();
        benchmark::DoNotOptimize(node);
        pool->Relinquish(node);
    }
    Report(state, armed.Count());
}
BENCHMARK(BM_NodePoolLeaseAndReturnPlainNode)->Iterations(1000000);

const std::array<std::string, 4> kKeys{"orc", "armored_orc", "orc_rider", "elite_orc"};

void Lease2000(CreaturePool& pool) {
    for (int i = 0; i < 2000; ++i) benchmark::DoNotOptimize(pool.Acquire(kKeys[std::size_t(i) % kKeys.size()]));
}

void BM_CreatureLeases2000WarmPool(benchmark::State& state) {
    Log::Enabled = false;
    CreaturePool pool;
    Lease2000(pool);
    pool.ForceRelinquishAll();
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        {
            const CountingAllocator::Armed armed;
            Lease2000(pool);
            allocations += armed.Count();
        }
        state.PauseTiming();
        pool.ForceRelinquishAll();
        state.ResumeTiming();
    }
    Report(state, allocations);
    Log::Enabled = true;
}
BENCHMARK(BM_CreatureLeases2000WarmPool)->Unit(benchmark::kMillisecond);

void BM_CreatureLeases2000FreshPool(benchmark::State& state) {
    Log::Enabled = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto pool = std::make_unique<CreaturePool>();
        state.ResumeTiming();
        Lease2000(*pool);
        state.PauseTiming();
        pool.reset();
        state.ResumeTiming();
    }
    Log::Enabled = true;
}
BENCHMARK(BM_CreatureLeases2000FreshPool)->Unit(benchmark::kMillisecond);

} // namespace
