// All-in simulations on worker tasks while the main thread steps its frames: every completion
// runs once and on the main thread, whether the owner let go early or the simulation was
// stopped, and a simulation still running when the tree goes away ends cleanly. Runs under
// ThreadSanitizer (the suite name carries "Concurrency").
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <string_view>
#include <memory>
#include <thread>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Jobs/WorkerPool.h"
#include "Global/LogCapture.h"
#include "Util/AllIn/AllInChestOpener.h"
#include "Util/AllIn/AllInResult.h"
#include "Util/AllIn/AllInTestSupport.h"

namespace {
LargeNumber N(std::int64_t v) { return LargeNumber::from_int(v); }
} // namespace

TEST(AllInChestOpenerConcurrencyTest, TwoHundredSimulationsCompleteOnceOnTheMainThread) {
    LogCapture log;
    Log::LogLevel = Log::Level::Warning;
    Engine::SceneTree tree;
    Engine::WorkerPool pool(15);
    const std::thread::id mainThread = std::this_thread::get_id();

    constexpr int Count = 200;
    std::vector<int> completions(Count, 0);
    std::vector<std::shared_ptr<AllInResult>> results(Count);
    std::vector<std::shared_ptr<AllInChestOpener>> kept;
    std::vector<std::weak_ptr<AllInChestOpener>> all;
    int offThread = 0, done = 0;
    for (int i = 0; i < Count; ++i) {
        AllInInputs in = AllInTest::PlainInputs(static_cast<std::uint64_t>(i) + 1);
        in.SkipThreshold = i % 3 == 0 ? 10 : 0;
        in.FreeRolls = N(i % 5);
        // Per-chest targets and batch targets alike.
        const LargeNumber target = N(i % 4 == 0 ? 5'000 : 40 + i % 50);
        auto sim = AllInChestOpener::RunSimulation(
            "cannon", target,
            [&, i](const std::shared_ptr<AllInResult>& r) {
                if (std::this_thread::get_id() != mainThread) ++offThread;
                ++completions[i];
                results[i] = r;
                ++done;
            },
            N(0), -1, 1 + i % 3, {"laser"}, std::nullopt, 3, in, &pool);
        ASSERT_NE(sim, nullptr);
        all.push_back(sim);
        if (i % 7 == 0) sim->Stop();
        if (i % 2 == 0) kept.push_back(std::move(sim)); // the others are let go at once
        if (i % 25 == 0) tree.Step(1.0 / 60.0);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (done < Count && std::chrono::steady_clock::now() < deadline) {
        tree.Step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int f = 0; f < 5; ++f) tree.Step(1.0 / 60.0); // nothing more arrives

    EXPECT_EQ(done, Count);
    EXPECT_EQ(offThread, 0);
    for (int i = 0; i < Count; ++i) {
        ASSERT_EQ(completions[i], 1) << i;
        ASSERT_TRUE(results[i]->IsFinished) << i;
        if (i % 7 != 0) {
            EXPECT_EQ(results[i]->CarriagesFound, N(i % 4 == 0 ? 5'000 : 40 + i % 50)) << i;
        }
    }
    // Once the completions and the pool's end reports have run, only the kept owners hold
    // their simulations.
    kept.clear();
    const auto allGone = [&] {
        for (const auto& weak : all)
            if (!weak.expired()) return false;
        return true;
    };
    for (int i = 0; i < 5'000 && !allGone(); ++i) {
        tree.Step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(allGone());
}

// Holds the worker inside the driver: the per-chest pass announces itself at debug level
// before its first chest, and this sink keeps that line's thread waiting until resumed. The
// log calls its sink under its lock, so nothing else may log while the worker is held.
class DriverGate {
public:
    DriverGate() {
        Engine::EngineLog::SetConsoleEnabled(false);
        Engine::EngineLog::SetCaptureSink(&DriverGate::Sink, this);
    }
    ~DriverGate() {
        Resume();
        Engine::EngineLog::SetCaptureSink(nullptr, nullptr);
        Engine::EngineLog::SetConsoleEnabled(true);
    }
    void WaitUntilInside() { _Inside.wait(); }
    void Resume() {
        if (!_Resumed.exchange(true)) _Resume.count_down();
    }

private:
    static void Sink(Engine::LogLevel, std::string_view line, void* user) {
        auto* self = static_cast<DriverGate*>(user);
        if (line.find("Per-chest pass for") == std::string_view::npos || self->_Entered.exchange(true)) return;
        self->_Inside.count_down();
        self->_Resume.wait();
    }
    std::latch _Inside{1}, _Resume{1};
    std::atomic<bool> _Entered{false}, _Resumed{false};
};

TEST(AllInChestOpenerConcurrencyTest, ASimulationStillRunningAtShutdownEndsCleanly) {
    const Log::Level level = Log::LogLevel.load();
    Log::LogLevel = Log::Level::Debug;
    std::weak_ptr<AllInChestOpener> weak;
    bool completed = false;
    {
        Engine::WorkerPool pool(2);
        DriverGate gate;
        {
            Engine::SceneTree tree;
            auto sim = AllInChestOpener::RunSimulation(
                "cannon", N(50), [&](const std::shared_ptr<AllInResult>&) { completed = true; }, N(0), -1, 1, {},
                std::nullopt, 3, AllInTest::PlainInputs(), &pool);
            weak = sim;
            gate.WaitUntilInside(); // the driver is running
            tree.Step(1.0 / 60.0);
            // The tree's shutdown waits for tasks that are running: the driver is let go while
            // it waits, and has ended by the time the shutdown returns.
            std::thread releaser([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                gate.Resume();
            });
            tree.Shutdown(); // the owner goes with the tree
            EXPECT_EQ(pool.GetRunningCount(), 0u);
            releaser.join();
        }
        // The simulation's completion went with the tree's closed queue.
    }
    Engine::Deferred::FlushDeferred();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(weak.expired());
    Log::LogLevel = level;
}

TEST(AllInChestOpenerConcurrencyTest, StoppingARunningDriverStillCompletes) {
    const Log::Level level = Log::LogLevel.load();
    Log::LogLevel = Log::Level::Debug;
    Engine::WorkerPool pool(2);
    std::shared_ptr<AllInResult> got;
    {
        DriverGate gate;
        auto sim = AllInChestOpener::RunSimulation(
            "cannon", N(50), [&](const std::shared_ptr<AllInResult>& r) { got = r; }, N(0), -1, 1, {}, std::nullopt, 3,
            AllInTest::PlainInputs(), &pool);
        gate.WaitUntilInside();
        sim->Stop();
        gate.Resume();
        AllInTest::PumpUntil([&] { return got != nullptr; });
        ASSERT_NE(got, nullptr);
        EXPECT_FALSE(sim->IsSuccessful());
        EXPECT_FALSE(sim->IsRunning());
    }
    EXPECT_TRUE(got->IsFinished);
    EXPECT_TRUE(got->CarriagesFound.is_zero());
    EXPECT_TRUE(got->GoldSpent.is_zero());
    Log::LogLevel = level;
}
