// Gems on a quiet field of the match harness.
// - BM_GemsInFlightStep: the gem pool's 500 gems, all picked up and homing on the engine from far
//   off (so none arrives), one fixed-rate step of each. "time_per_step" is the step of all 500;
//   goal under 0.1 ms (the gems' share of a 3 ms late-game frame). Every 64 steps the gems are put
//   back far off at rest, untimed.
// - BM_GemLease: one gem leased, placed, added to the match and given its value (tier, size and the
//   three bounce tweens started at the frame's end, which is run), then handed back. Goal under
//   5 us a lease.
// "allocs_per_*" counts heap allocations inside the timed code; goal 0 in steady state.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "GameObjects/Items/Gem.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Log.h"
#include "Pools/GemPool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/CountingAllocator.h"
#include "Support/MatchHarness.h"

namespace {

constexpr double Step = 1.0 / 60.0;

struct GemField {
    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
    std::vector<Gem*> gems;

    GemField() {
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        Log::Enabled = false;
        scene = match->Scene();
        scene->gem_pool->Prewarm(GemPool::MaxPoolSize);
    }
    ~GemField() {
        scene->gem_pool->RelinquishAll();
        Log::Enabled = true;
    }
    Engine::Vector2 EnginePos() const { return scene->GetTrain()->Head()->GetGlobalPosition(); }

    void FillFlight() {
        const LargeNumber value = LargeNumber::from_int(40);
        while (Gem* gem = scene->gem_pool->Acquire()) {
            gem->SetPosition(EnginePos());
            scene->AddChild(gem);
            gem->Value = value;
            gem->SetRadius(1.0e7);
            gems.push_back(gem);
        }
        Spread();
        for (Gem* gem : gems) gem->Advance(Step); // picked up
    }
    // Far off the engine, at rest.
    void Spread() {
        const Engine::Vector2 origin = EnginePos();
        for (std::size_t i = 0; i < gems.size(); ++i) {
            const float dx = 20000.0f + float(i % 25) * 40.0f, dy = 20000.0f + float(i / 25) * 40.0f;
            gems[i]->SetGlobalPosition(origin + Engine::Vector2{dx, dy});
            gems[i]->SetVelocity({});
        }
    }
};

void BM_GemsInFlightStep(benchmark::State& state) {
    GemField field;
    field.FillFlight();
    std::uint64_t allocs = 0;
    int n = 0;
    for (auto _ : state) {
        {
            CountingAllocator::Armed armed;
            for (Gem* gem : field.gems) gem->Advance(Step);
            allocs += armed.Count();
        }
        if (++n % 64 == 0) {
            state.PauseTiming();
            field.Spread();
            state.ResumeTiming();
        }
    }
    int collected = 0;
    for (Gem* gem : field.gems) collected += gem->IsCollected();
    if (collected) state.SkipWithError("a gem arrived during the measurement");
    state.counters["time_per_step"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_step"] = CountingAllocator::PerIteration(allocs, state);
}
BENCHMARK(BM_GemsInFlightStep)->Unit(benchmark::kMicrosecond);

void BM_GemLease(benchmark::State& state) {
    GemField field;
    const LargeNumber value = LargeNumber::from_int(777);
    const Engine::Vector2 place = field.EnginePos() + Engine::Vector2{3000.0f, 3000.0f};
    // A few untimed leases first, so every pooled object has been used once.
    for (int i = 0; i < 16; ++i) {
        Gem* gem = field.scene->gem_pool->Acquire();
        gem->SetPosition(place);
        field.scene->AddChild(gem);
        gem->Value = value;
        Engine::Deferred::FlushDeferred();
        field.scene->gem_pool->Release(gem);
    }
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        CountingAllocator::Armed armed;
        Gem* gem = field.scene->gem_pool->Acquire();
        gem->SetPosition(place);
        field.scene->AddChild(gem);
        gem->Value = value;
        Engine::Deferred::FlushDeferred();
        benchmark::DoNotOptimize(gem->IsBouncing());
        field.scene->gem_pool->Release(gem);
        allocs += armed.Count();
    }
    state.counters["allocs_per_lease"] = CountingAllocator::PerIteration(allocs, state);
}
BENCHMARK(BM_GemLease)->Unit(benchmark::kMicrosecond);

} // namespace
