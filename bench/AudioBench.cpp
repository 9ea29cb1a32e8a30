// World sounds when a volley lands: 500 sound requests in one frame over 20 distinct sounds,
// on a short and on a long train, through the in-game collection (drops, frame limit, ring,
// one reused player per sound) on the silent device. The baseline only counts the requests
// against the frame limit: the least any limiter does per request.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Engine/Audio/AudioServer.h"
#include "Engine/Audio/AudioStream.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Core/SceneTree.h"
#include "Global/InGameSFXCollection.h"

namespace {

constexpr int Requests = 500;
constexpr int Sounds = 20;

std::vector<std::shared_ptr<Engine::AudioStream>> MakeSounds() {
    std::vector<std::shared_ptr<Engine::AudioStream>> sounds;
    for (int i = 0; i < Sounds; ++i)
        sounds.push_back(Engine::AudioStream::FromSamples(std::vector<float>(800, 0.1f * static_cast<float>(i % 5)), 1, 8000));
    return sounds;
}

void BM_InGameSoundVolley(benchmark::State& state) {
    Engine::EngineLog::SetConsoleEnabled(false);
    Engine::AudioServer::Get().Init(Engine::AudioMode::Silent);
    Engine::SceneTree tree;
    auto* sfx = tree.GetRoot()->AddNew<InGameSFXCollection>();
    sfx->OnTrainLengthChanged(static_cast<int>(state.range(0)));
    const auto sounds = MakeSounds();
    std::int64_t played = 0;
    for (auto _ : state) {
        for (int i = 0; i < Requests; ++i) played += sfx->Play(sounds[static_cast<std::size_t>(i % Sounds)]) != nullptr;
        tree.Step(1.0 / 60);
    }
    state.counters["played/frame"] = benchmark::Counter(static_cast<double>(played), benchmark::Counter::kAvgIterations);
    tree.Shutdown();
}
BENCHMARK(BM_InGameSoundVolley)->Arg(5)->Arg(30);

void BM_InGameSoundVolleyBaseline(benchmark::State& state) {
    Engine::SceneTree tree;
    tree.GetRoot()->AddNew<Engine::Node>();
    const auto sounds = MakeSounds();
    int playedThisFrame = 0;
    std::int64_t played = 0;
    for (auto _ : state) {
        for (int i = 0; i < Requests; ++i) {
            benchmark::DoNotOptimize(sounds[static_cast<std::size_t>(i % Sounds)].get());
            if (playedThisFrame < InGameSFXCollection::c_MaxPlayedPerFrame) ++playedThisFrame, ++played;
        }
        playedThisFrame = 0;
        tree.Step(1.0 / 60);
    }
    state.counters["played/frame"] = benchmark::Counter(static_cast<double>(played), benchmark::Counter::kAvgIterations);
    tree.Shutdown();
}
BENCHMARK(BM_InGameSoundVolleyBaseline);

} // namespace
