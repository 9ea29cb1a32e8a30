// The late-game crowd the carriage benchmarks fight over: a quiet field of 2,000 creatures that
// never die (one in seven strong) around the objective, and, when asked, a ring of star-10
// carriages of the given kinds (in turn) with the given relics held; the field is warmed for
// two seconds (it fills the shot pools). The same seeds in every benchmark, so their crowds match.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Engine/Physics/PhysicsServer2D.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Log.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"

struct CarriageArena {
    static constexpr int Crowd = 2000;

    std::unique_ptr<MatchHarness> match;
    std::vector<DefensiveCarriage*> units;

    CarriageArena(const std::vector<std::string>& kinds, int carriages, const std::vector<std::string>& relics = {}) {
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        Log::Enabled = false;
        if (GameScene* scene = match->Scene(); scene && scene->relic_manager)
            for (const std::string& key : relics) scene->relic_manager->AddRelic(key);
        const Engine::Vector2 origin = GameScene::GetObjectivePosition();
        std::mt19937 random(42);
        std::uniform_real_distribution<float> coord(-700.0f, 700.0f);
        for (int i = 0; i < Crowd; ++i)
            match->PlaceCreature(origin + Engine::Vector2{coord(random), coord(random)},
                                 i % 7 == 0 ? CreatureType::Strong : CreatureType::Weak, 1e15);
        for (int i = 0; i < carriages && !kinds.empty(); ++i) {
            const double angle = 2.0 * 3.14159265358979 * i / carriages;
            const Engine::Vector2 at = origin + Engine::Vector2{float(600.0 * std::cos(angle)), float(350.0 * std::sin(angle))};
            const std::string& key = kinds[static_cast<std::size_t>(i) % kinds.size()];
            TrainCarriage* carriage = match->PlaceCarriage(key, 10, at);
            if (DefensiveCarriage* unit = carriage ? carriage->DefCarriage() : nullptr) units.push_back(unit);
        }
        match->Step(120);
    }
    CarriageArena(const CarriageArena&) = delete;
    CarriageArena& operator=(const CarriageArena&) = delete;
    ~CarriageArena() { Log::Enabled = true; }
};

// The worst of a benchmark's repetitions (its statistic "worst").
inline double WorstOfRuns(const std::vector<double>& runs) {
    return runs.empty() ? 0.0 : *std::max_element(runs.begin(), runs.end());
}

// One frame of the arena per iteration, each timed; the run's median and worst single frame are
// its counters (microseconds), with the median of the collision world's pair search in a frame and
// the median of a frame without it: the carriages' share leaves the collision world's own work to
// the creatures' budget, so it is the difference of the last counter between the arena with its
// carriages and the crowd alone. Skipped when fewer carriages than `expected` could be placed.
inline void TimeArenaFrames(benchmark::State& state, CarriageArena& arena, std::size_t expected) {
    if (arena.units.size() != expected) {
        state.SkipWithError("the carriages could not be placed");
        return;
    }
    const Engine::PhysicsWorld2D& world = Engine::PhysicsServer2D::For(&arena.match->Tree())->GetWorld();
    std::vector<double> frames, searches, rest;
    frames.reserve(static_cast<std::size_t>(state.max_iterations));
    searches.reserve(frames.capacity());
    rest.reserve(frames.capacity());
    for (auto _ : state) {
        const double searchedBefore = world.GetPairSearchSeconds();
        const auto start = std::chrono::steady_clock::now();
        arena.match->Step();
        const double frame = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        const double search = (world.GetPairSearchSeconds() - searchedBefore) * 1e6;
        frames.push_back(frame);
        searches.push_back(search);
        rest.push_back(frame - search);
    }
    if (frames.empty()) return;
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["median_frame_us"] = median(frames);
    state.counters["worst_frame_us"] = frames.back();
    state.counters["median_pair_search_us"] = median(searches);
    state.counters["median_without_pair_search_us"] = median(rest);
}
