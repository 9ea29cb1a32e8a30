// The field objects of the area carriages in a running match (the match harness on a quiet
// field), so every column takes part in the whole frame: its animation, its shape in the
// collision world and its freeing.
// - BM_EarthLineEveryFrame: an earth line of 16 columns placed every frame (600 frames per
//   round), the frame included. Goal: under 0.1 ms per column ("us_per_column", the frame less
//   the same quiet frame of BM_QuietFrameBaseline, divided by 16).
// - BM_QuietFrameBaseline: the same frame with no columns, the baseline of the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "GameObjects/Projectiles/Types/EarthbreakerColumn.h"
#include "Global/Cheats.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"

namespace {

constexpr int ColumnsPerLine = 16;
constexpr int Frames = 600;

struct QuietMatch {
    std::unique_ptr<MatchHarness> match;
    QuietMatch() {
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        Log::Enabled = false;
    }
    ~QuietMatch() {
        match.reset();
        Log::Enabled = true;
        Cheats::Immunity = false;
    }
};

double RoundSeconds(MatchHarness& match, bool columns) {
    const Engine::Vector2 from = GameScene::GetObjectivePosition() + Engine::Vector2{200.0f, 0.0f};
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < Frames; ++frame) {
        if (columns)
            for (int i = 0; i < ColumnsPerLine; ++i)
                EarthbreakerColumn::Create(from + Engine::Vector2{32.0f * static_cast<float>(i), 0.0f});
        match.Step();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EarthLineEveryFrame(benchmark::State& state) {
    QuietMatch quiet;
    double lines = 0.0, baseline = 0.0;
    for (auto _ : state) {
        lines += RoundSeconds(*quiet.match, true);
        state.PauseTiming();
        baseline += RoundSeconds(*quiet.match, false); // also lets the last columns end
        state.ResumeTiming();
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["us_per_column"] =
        benchmark::Counter((lines - baseline) / rounds / (Frames * ColumnsPerLine) * 1e6);
}
BENCHMARK(BM_EarthLineEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QuietFrameBaseline(benchmark::State& state) {
    QuietMatch quiet;
    for (auto _ : state) RoundSeconds(*quiet.match, false);
}
BENCHMARK(BM_QuietFrameBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
