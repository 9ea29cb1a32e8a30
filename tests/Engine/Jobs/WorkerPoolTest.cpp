// The worker pool: priorities, waits that never deadlock (nested, more waiters than threads),
// cancellation that still reports the end, and results delivered on the main thread.
// Runs under ThreadSanitizer (the suite name carries "Concurrency").
#include "Engine/Core/Deferred.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Jobs/WorkerPool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <stdexcept>

using namespace std::chrono_literals;
using Engine::CancelToken;
using Engine::TaskGroup;
using Engine::TaskHandle;
using Engine::TaskPriority;
using Engine::WorkerPool;

namespace {
// A hung wait would stall the whole run; this ends it with a message instead.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : _Thread([this, limit] {
              std::unique_lock lock(_Mutex);
              if (!_Wake.wait_for(lock, limit, [this] { return _Done; })) {
                  std::fputs("worker pool test hung: a wait deadlocked\n", stderr);
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(_Mutex);
            _Done = true;
        }
        _Wake.notify_all();
        _Thread.join();
    }

private:
    std::mutex _Mutex;
    std::condition_variable _Wake;
    bool _Done = false;
    std::thread _Thread;
};

// Recursive: each level submits the next and waits for it.
int Chain(WorkerPool& pool, int depth) {
    if (depth == 0) return 0;
    std::atomic<int> below{0};
    const TaskHandle child = pool.Submit([&](const CancelToken&) { below = Chain(pool, depth - 1); }, TaskPriority::High);
    pool.Wait(child);
    return below + 1;
}

// Another test may have shut the deferred queue down (as a tree does when it goes away).
class WorkerPoolConcurrency : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Deferred::Restart();
        Engine::Deferred::FlushDeferred();
    }
};

struct FlushOnExit {
    ~FlushOnExit() { Engine::Deferred::FlushDeferred(); }
};
} // namespace

TEST_F(WorkerPoolConcurrency, HigherPrioritiesRunFirst) {
    Watchdog watchdog(20s);
    FlushOnExit flush;
    WorkerPool pool(2);
    ASSERT_EQ(pool.GetThreadCount(), 2u);
    // One thread held for the whole test, the other held until everything is queued: the
    // queue then drains on one thread, in its own order.
    std::latch holdA(1), holdB(1), bothHeld(2);
    pool.Submit([&](const CancelToken&) { bothHeld.count_down(); holdA.wait(); });
    pool.Submit([&](const CancelToken&) { bothHeld.count_down(); holdB.wait(); });
    bothHeld.wait();
    std::mutex mutex;
    std::vector<std::string> order;
    TaskGroup group;
    for (const char* name : {"low1", "normal1", "high1", "low2", "high2", "normal2"}) {
        const TaskPriority p = name[0] == 'h' ? TaskPriority::High : name[0] == 'n' ? TaskPriority::Normal : TaskPriority::Low;
        pool.Submit([&, name](const CancelToken&) {
            std::lock_guard lock(mutex);
            order.push_back(name);
        }, p, {}, &group);
    }
    std::latch drained(1);
    pool.Submit([&](const CancelToken&) { drained.count_down(); }, TaskPriority::Low);
    holdB.count_down();
    drained.wait(); // not Wait(group): a waiter runs still-queued tasks itself, in its own order
    holdA.count_down();
    EXPECT_EQ(order, (std::vector<std::string>{"high1", "high2", "normal1", "normal2", "low1", "low2"}));
}

TEST_F(WorkerPoolConcurrency, NestedWaitsNeverDeadlock) {
    Watchdog watchdog(20s);
    WorkerPool pool(2);
    // Far deeper than the pool has threads: each level holds its thread while it waits.
    std::atomic<int> depth{0};
    pool.Wait(pool.Submit([&](const CancelToken&) { depth = Chain(pool, 40); }));
    EXPECT_EQ(depth.load(), 40);

    // Many collectors at once, each waiting for its own group of simulations, more waiting
    // tasks than threads.
    std::atomic<int> simulated{0};
    TaskGroup collectors;
    for (int c = 0; c < 6; ++c)
        pool.Submit([&](const CancelToken&) {
            TaskGroup simulations;
            for (int s = 0; s < 8; ++s)
                pool.Submit([&](const CancelToken&) { simulated.fetch_add(1); }, TaskPriority::High, {}, &simulations);
            pool.Wait(simulations);
        }, TaskPriority::Normal, {}, &collectors);
    pool.Wait(collectors);
    EXPECT_EQ(simulated.load(), 48);
}

TEST_F(WorkerPoolConcurrency, CancelledTasksStillReportTheirEnd) {
    Watchdog watchdog(20s);
    WorkerPool pool(2);
    // Cancelled while running: the task sees the flag and stops.
    std::latch started(1);
    std::atomic<bool> sawCancel{false};
    std::vector<bool> ends;
    const TaskHandle running = pool.Submit(
        [&](const CancelToken& token) {
            started.count_down();
            while (!token.IsCancelled()) std::this_thread::sleep_for(1ms);
            sawCancel = true;
        },
        TaskPriority::Normal, [&](bool cancelled) { ends.push_back(cancelled); });
    started.wait();
    running.Cancel();
    pool.Wait(running);
    EXPECT_TRUE(sawCancel.load());
    EXPECT_TRUE(running.IsDone());

    // Cancelled before it starts: never run, but waiters wake and the end is reported.
    std::latch hold(1), held(2);
    pool.Submit([&](const CancelToken&) { held.count_down(); hold.wait(); });
    pool.Submit([&](const CancelToken&) { held.count_down(); hold.wait(); });
    held.wait();
    std::atomic<bool> ran{false};
    TaskGroup group;
    const TaskHandle queued = pool.Submit([&](const CancelToken&) { ran = true; }, TaskPriority::Low,
                                          [&](bool cancelled) { ends.push_back(cancelled); }, &group);
    pool.Submit([&](const CancelToken&) { ran = true; }, TaskPriority::Low, [&](bool cancelled) { ends.push_back(cancelled); },
                &group);
    group.Cancel();
    EXPECT_TRUE(queued.IsCancelled());
    pool.Wait(group); // the queued tasks are ended on this thread
    hold.count_down();
    EXPECT_FALSE(ran.load());
    EXPECT_TRUE(ends.empty()) << "ends are reported on the main thread, not before";
    Engine::Deferred::FlushDeferred();
    EXPECT_EQ(ends, (std::vector<bool>{true, true, true}));

    // A task submitted into a cancelled group is cancelled too.
    std::optional<int> late = 1;
    pool.Wait(pool.SubmitForResult<int>([](const CancelToken&) { return 5; }, [&](std::optional<int> v) { late = v; },
                                        TaskPriority::Normal, &group));
    Engine::Deferred::FlushDeferred();
    EXPECT_FALSE(late.has_value());
}

TEST_F(WorkerPoolConcurrency, ResultsArriveOnTheMainThread) {
    Watchdog watchdog(20s);
    WorkerPool pool(4);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::pair<int, bool>> results;
    TaskGroup group;
    for (int i = 0; i < 20; ++i)
        pool.SubmitForResult<int>(
            [i](const CancelToken&) {
                std::this_thread::sleep_for(std::chrono::microseconds(i * 50));
                return i * i;
            },
            [&](std::optional<int> v) { results.emplace_back(v.value_or(-1), std::this_thread::get_id() == mainThread); },
            TaskPriority::Normal, &group);
    pool.Wait(group);
    Engine::Deferred::FlushDeferred();
    ASSERT_EQ(results.size(), 20u);
    int sum = 0;
    for (auto [value, onMain] : results) {
        sum += value;
        EXPECT_TRUE(onMain);
    }
    EXPECT_EQ(sum, 2470); // 0 + 1 + 4 + ... + 361
}

TEST_F(WorkerPoolConcurrency, AThrowingTaskIsLoggedAndStillEnds) {
    Watchdog watchdog(20s);
    std::vector<std::string> lines;
    Engine::EngineLog::SetCaptureSink([](Engine::LogLevel, std::string_view line, void* user) {
        static_cast<std::vector<std::string>*>(user)->emplace_back(line);
    }, &lines);
    {
        WorkerPool pool(2);
        bool ended = false;
        pool.Wait(pool.Submit([](const CancelToken&) { throw std::runtime_error("boom"); }, TaskPriority::Normal,
                              [&](bool cancelled) { ended = !cancelled; }));
        Engine::Deferred::FlushDeferred();
        EXPECT_TRUE(ended);
    }
    Engine::EngineLog::SetCaptureSink(nullptr, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("boom"), std::string::npos);
}

TEST_F(WorkerPoolConcurrency, DestroyingThePoolEndsQueuedTasks) {
    Watchdog watchdog(20s);
    int cancelledEnds = 0;
    std::atomic<int> ran{0};
    {
        std::latch hold(1), held(2);
        // Released only once the pool's destructor has begun (declared first, joined last).
        std::thread release;
        struct Join {
            std::thread& t;
            ~Join() { t.join(); }
        } join{release};
        WorkerPool pool(2);
        pool.Submit([&](const CancelToken&) { held.count_down(); hold.wait(); });
        pool.Submit([&](const CancelToken&) { held.count_down(); hold.wait(); });
        held.wait();
        for (int i = 0; i < 10; ++i)
            pool.Submit([&](const CancelToken&) { ran.fetch_add(1); }, TaskPriority::Low,
                        [&](bool cancelled) { cancelledEnds += cancelled ? 1 : 0; });
        release = std::thread([&] {
            std::this_thread::sleep_for(50ms);
            hold.count_down();
        });
    }
    Engine::Deferred::FlushDeferred();
    EXPECT_EQ(ran.load() + cancelledEnds, 10);
    EXPECT_EQ(ran.load(), 0);
}

// Every thread the pool reports really runs, also when the process may use only one or two
// CPUs (CI runs this suite under taskset): as many tasks as threads all wait for each other.
TEST_F(WorkerPoolConcurrency, EveryReportedThreadRunsATaskAtOnce) {
    Watchdog watchdog(20s);
    for (const unsigned threads : {0u, 2u, 5u}) {
        WorkerPool pool(threads);
        const unsigned n = pool.GetThreadCount();
        EXPECT_GE(n, 2u);
        if (threads == 0) {
            EXPECT_EQ(n, std::max(2u, WorkerPool::AvailableCpuCount()));
        }
        std::latch allStarted(static_cast<std::ptrdiff_t>(n));
        TaskGroup group;
        for (unsigned i = 0; i < n; ++i)
            pool.Submit([&](const CancelToken&) { allStarted.arrive_and_wait(); }, TaskPriority::Normal, {}, &group);
        allStarted.wait(); // would hang (and the watchdog fire) with fewer threads than reported
        pool.Wait(group);
    }
}

// A task still running when the run loop ends finishes before the tree goes, one that has not
// started never does, and the ends they report are dropped with the tree rather than run
// against it.
TEST_F(WorkerPoolConcurrency, TheTreeWaitsForRunningTasksAndDropsTheirReports) {
    Watchdog watchdog(20s);
    WorkerPool pool(2);
    auto tree = std::make_unique<Engine::SceneTree>();
    std::latch started(2), handleReady(1);
    TaskHandle queued;
    std::atomic<int> finished{0};
    std::atomic<bool> queuedRan{false};
    int reports = 0;
    // Both threads stay busy until the tree's shutdown has cancelled the queued task, then
    // still run a while: the tree must wait for them.
    for (int i = 0; i < 2; ++i)
        pool.Submit(
            [&](const CancelToken&) {
                started.count_down();
                handleReady.wait();
                while (!queued.IsCancelled()) std::this_thread::sleep_for(1ms);
                std::this_thread::sleep_for(50ms);
                finished.fetch_add(1);
            },
            TaskPriority::Normal, [&](bool) { ++reports; });
    started.wait();
    queued = pool.Submit([&](const CancelToken&) { queuedRan = true; }, TaskPriority::Normal, [&](bool) { ++reports; });
    handleReady.count_down();
    tree.reset();
    EXPECT_EQ(finished.load(), 2) << "the tree went while a task still ran";
    // No running count is read here: a freed thread may be discarding the cancelled queued
    // task at this very moment, which counts as running for that instant.
    pool.Wait(queued);
    EXPECT_FALSE(queuedRan.load()) << "a task that had not started ran after the run loop ended";
    Engine::Deferred::FlushDeferred();
    EXPECT_EQ(reports, 0) << "a report ran after the tree was gone";
}

TEST_F(WorkerPoolConcurrency, ATaskWaitingForTheMainThreadIsToldToStopWhenTheRunLoopEnds) {
    Watchdog watchdog(20s);
    WorkerPool pool(2);
    auto tree = std::make_unique<Engine::SceneTree>();
    std::latch started(1);
    std::atomic<bool> answered{false}, gaveUp{false};
    // The answer it waits for would come in a later frame, which never runs once the tree goes.
    pool.Submit([&](const CancelToken& token) {
        started.count_down();
        while (!answered.load()) {
            if (token.IsCancelled()) {
                gaveUp = true;
                return;
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    started.wait();
    tree.reset();
    EXPECT_TRUE(gaveUp.load()) << "the task was never told the run loop had ended";
    EXPECT_EQ(pool.GetRunningCount(), 0u);
    // A task submitted afterwards (the next tree's) is not cancelled by the last shutdown.
    auto next = std::make_unique<Engine::SceneTree>();
    std::atomic<bool> cancelled{true};
    pool.Wait(pool.Submit([&](const CancelToken& token) { cancelled = token.IsCancelled(); }));
    EXPECT_FALSE(cancelled.load());
}
