// Shared by the collector's tests: a run whose train holds "cannon" at highest level 2 (one
// 2-star and one 1-star carriage: 4 one-star carriages in all), one "saw" and one "sniper", no
// free rolls, no pity, plenty of gold; the main loop stepped with 1 ms sleeps until a
// condition holds (5 s at most); and the request seed pinned through the process's generator.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/Random.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Support/TrainOfferFixture.h"
#include "Util/AllIn/AllInResult.h"
#include "Util/AllIn/AllInResultCollector.h"

class AllInCollectorFixture : public TrainOfferFixture {
protected:
    static constexpr std::uint64_t PinnedSeed = 777;

    void SetUp() override {
        TrainOfferFixture::SetUp();
        Log::LogLevel = Log::Level::Warning;
        GameVars::PityChance = 0.0;
        GameVars::FreeRolls = LargeNumber();
        GameVars::GoldCount = LargeNumber::from_int(1'000'000'000'000'000);
        Put("cannon", 2);
        Put("cannon", 1);
        Put("saw", 1);
        Put("sniper", 1);
    }
    void TearDown() override {
        collector.reset();
        TrainOfferFixture::TearDown();
    }

    // Steps frames (1 ms apart) until `done` holds; false after 5 s.
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(5)) {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            tree->Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Pins the next request's seed.
    static void PinSeed() { Engine::RandomGenerator::Global().SetSeed(PinnedSeed); }

    // A collector with its signals counted.
    AllInResultCollector& Make(Engine::WorkerPool* pool = nullptr) {
        collector = std::make_unique<AllInResultCollector>("AllInResultCollector", pool);
        collector->ResultCollected.Connect([this](std::int64_t level, std::shared_ptr<const AllInResult> result) {
            collected.push_back(level);
            collectedKeys.push_back(result->CarriageKey);
            seenCalculatingOnCollect = seenCalculatingOnCollect || collector->IsCalculating();
        });
        collector->CalculationFinished.Connect([this] {
            ++finished;
            calculatingOnFinish = collector->IsCalculating();
        });
        return *collector;
    }
    // Selects (or requests) with the pinned seed and waits for the calculation to end.
    bool SelectAndWait(const std::string& key) {
        PinSeed();
        const int before = finished;
        collector->SetCarriageKey(key);
        return StepUntil([&] { return finished > before && !collector->IsCalculating(); });
    }
    bool RequestAndWait(std::int64_t level) {
        PinSeed();
        const int before = finished;
        collector->SetTargetLevel(level);
        return StepUntil([&] { return finished > before && !collector->IsCalculating(); });
    }

    LogCapture log;
    std::unique_ptr<AllInResultCollector> collector;
    std::vector<std::int64_t> collected;
    std::vector<std::string> collectedKeys;
    bool seenCalculatingOnCollect = false;
    int finished = 0;
    bool calculatingOnFinish = true;
};
