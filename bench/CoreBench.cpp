#include <benchmark/benchmark.h>

#include "Engine/Core/Signal.h"

static void BM_SignalEmitTo1000Receivers(benchmark::State& state) {
    Engine::Signal<int> signal;
    long sum = 0;
    for (int i = 0; i < 1000; ++i) signal.Connect([&sum](int v) { sum += v; });
    for (auto _ : state) {
        signal.Emit(1);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SignalEmitTo1000Receivers);
