// Heap-allocation counting for the benchmarks. The bench program replaces the global
// operator new (and its array and aligned forms); while a thread has armed the counter, each
// allocation made on that thread is counted. Benchmarks arm it around the code they measure
// and report the count, so a hot path that should allocate nothing in steady state shows 0.
//
//     CountingAllocator::Armed armed;      // counting starts
//     for (auto _ : state) UnderTest();
//     state.counters["allocs_per_call"] = CountingAllocator::PerIteration(armed.Count(), state);
#pragma once

#include <cstdint>

namespace benchmark {
class State;
} // namespace benchmark

namespace CountingAllocator {

// Counting on this thread, nested arming allowed.
void Arm();
void Disarm();
bool IsArmed();
// Allocations counted on this thread since the process started (only while armed).
std::uint64_t Count();

// Arms for its lifetime and tells how many allocations it saw.
class Armed {
public:
    Armed() : _Start(CountingAllocator::Count()) { Arm(); }
    ~Armed() { Disarm(); }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
    std::uint64_t Count() const { return CountingAllocator::Count() - _Start; }

private:
    std::uint64_t _Start;
};

// count / iterations of the state (0 iterations give 0).
double PerIteration(std::uint64_t count, const benchmark::State& state);

} // namespace CountingAllocator
