#include "Engine/Jobs/WorkerPool.h"

#include "Engine/Core/Deferred.h"
#include "Engine/Core/EngineLog.h"

#include <exception>
#include <string>

#include <algorithm>

#ifdef __linux__
#include <sched.h>
#endif

namespace Engine {

namespace detail {

struct TaskGroupState {
    std::mutex mutex;
    std::vector<std::shared_ptr<TaskState>> tasks;
    std::atomic<bool> cancelled{false};
};

enum TaskStage : int { Pending = 0, Running = 1, Done = 2 };

struct TaskState {
    WorkerPool::Task fn;
    WorkerPool::Finished onFinished;
    std::shared_ptr<TaskGroupState> group;
    std::atomic<int> stage{Pending};
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable done;

    bool IsCancelled() const {
        return cancelled.load(std::memory_order_acquire) ||
               (group && group->cancelled.load(std::memory_order_acquire));
    }
    bool TryClaim() {
        int expected = Pending;
        return stage.compare_exchange_strong(expected, Running, std::memory_order_acq_rel);
    }
};

} // namespace detail

using detail::TaskState;

bool CancelToken::IsCancelled() const { return _State && _State->IsCancelled(); }

bool TaskHandle::IsDone() const { return _State && _State->stage.load(std::memory_order_acquire) == detail::Done; }
void TaskHandle::Cancel() const {
    if (_State) _State->cancelled.store(true, std::memory_order_release);
}
bool TaskHandle::IsCancelled() const { return _State && _State->IsCancelled(); }

TaskGroup::TaskGroup() : _State(std::make_shared<detail::TaskGroupState>()) {}
TaskGroup::~TaskGroup() {
    // Each task holds its group's state and the state lists its tasks: clear the list so the
    // two can be freed.
    std::lock_guard lock(_State->mutex);
    _State->tasks.clear();
}
void TaskGroup::Cancel() { _State->cancelled.store(true, std::memory_order_release); }
bool TaskGroup::IsCancelled() const { return _State->cancelled.load(std::memory_order_acquire); }

// ---- the threads ----

// The pool's own threads, each taking one job at a time. They are plain threads rather than a
// shared scheduler's: a task that blocks in a wait holds its thread, and the others must still
// be there, whatever number of CPUs the process is allowed.
struct WorkerPool::Executor {
    std::mutex mutex;
    std::condition_variable wake;
    std::size_t jobs = 0;
    bool stop = false;
    std::vector<std::thread> threads;

    Executor(WorkerPool& pool, unsigned count) {
        threads.reserve(count);
        for (unsigned i = 0; i < count; ++i)
            threads.emplace_back([this, &pool] {
                for (;;) {
                    {
                        std::unique_lock lock(mutex);
                        wake.wait(lock, [this] { return jobs > 0 || stop; });
                        if (jobs == 0) return;
                        --jobs;
                    }
                    pool.RunNext();
                }
            });
    }
    void Enqueue() {
        {
            std::lock_guard lock(mutex);
            ++jobs;
        }
        wake.notify_one();
    }
    void Stop() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        for (auto& t : threads) t.join();
    }
};

namespace {
// Every pool alive, for the scene tree's wait at shutdown.
std::mutex& PoolsMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<WorkerPool*>& Pools() {
    static std::vector<WorkerPool*> pools;
    return pools;
}
} // namespace

unsigned WorkerPool::AvailableCpuCount() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

WorkerPool& WorkerPool::Instance() {
    static WorkerPool pool;
    return pool;
}

WorkerPool::WorkerPool(unsigned threads) {
    // The deferred queue must outlive the pool, which reports ends into it while it goes
    // away: made first, it is destroyed after a process-wide pool.
    (void)Deferred::PendingCount();
    (void)PoolsMutex();
    (void)Pools();
    _ThreadCount = std::max(2u, threads ? threads : AvailableCpuCount());
    _Executor = std::make_unique<Executor>(*this, _ThreadCount);
    std::lock_guard lock(PoolsMutex());
    Pools().push_back(this);
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(PoolsMutex());
        std::erase(Pools(), this);
    }
    _Stopping.store(true, std::memory_order_release);
    {
        std::lock_guard lock(_QueueMutex);
        for (auto& queue : _Queues)
            for (auto& task : queue) task->cancelled.store(true, std::memory_order_release);
    }
    {
        std::unique_lock lock(_JobMutex);
        _JobsDone.wait(lock, [this] { return _JobsInFlight == 0; });
    }
    _Executor->Stop();
}

TaskHandle WorkerPool::Submit(Task task, TaskPriority priority, Finished onFinished, TaskGroup* group) {
    auto state = std::make_shared<TaskState>();
    state->fn = std::move(task);
    state->onFinished = std::move(onFinished);
    if (group) {
        state->group = group->_State;
        std::lock_guard lock(group->_State->mutex);
        group->_State->tasks.push_back(state);
    }
    if (_Stopping.load(std::memory_order_acquire)) state->cancelled.store(true, std::memory_order_release);
    {
        std::lock_guard lock(_QueueMutex);
        _Queues[static_cast<int>(priority)].push_back(state);
    }
    StartJob();
    return TaskHandle(state);
}

void WorkerPool::StartJob() {
    {
        std::lock_guard lock(_JobMutex);
        ++_JobsInFlight;
    }
    _Executor->Enqueue();
}

// One job per submitted task: it takes the most urgent queued task that nobody has claimed.
// Entries that a waiter already ran are skipped, so every task runs exactly once.
void WorkerPool::RunNext() {
    for (;;) {
        std::shared_ptr<TaskState> task;
        {
            std::lock_guard lock(_QueueMutex);
            for (int p = 2; p >= 0 && !task; --p)
                if (!_Queues[p].empty()) {
                    task = std::move(_Queues[p].front());
                    _Queues[p].pop_front();
                }
        }
        if (!task) break;
        if (ClaimAndExecute(*task)) break;
    }
    // Notify under the lock: the destructor may free the pool as soon as it sees zero.
    std::lock_guard lock(_JobMutex);
    if (--_JobsInFlight == 0) _JobsDone.notify_all();
}

bool WorkerPool::ClaimAndExecute(TaskState& task) {
    // Counted as running before the claim, so a waiter for the running tasks never sees a
    // claimed task that is not counted yet.
    {
        std::lock_guard lock(_RunningMutex);
        ++_Running;
        _RunningTasks.push_back(&task);
    }
    const bool claimed = task.TryClaim();
    if (claimed) Execute(task);
    std::lock_guard lock(_RunningMutex);
    _RunningTasks.erase(std::find(_RunningTasks.begin(), _RunningTasks.end(), &task));
    if (--_Running == 0) _NoneRunning.notify_all();
    return claimed;
}

std::size_t WorkerPool::GetRunningCount() const {
    std::lock_guard lock(_RunningMutex);
    return _Running;
}

void WorkerPool::WaitForRunningTasks() {
    std::unique_lock lock(_RunningMutex);
    _NoneRunning.wait(lock, [this] { return _Running == 0; });
}

void WorkerPool::WaitForRunningTasksOfEveryPool() {
    // A pool cannot go away while listed: its destructor first takes it off the list, under
    // the same lock, and only a pool's owner destroys it (never one of its tasks).
    std::lock_guard lock(PoolsMutex());
    for (WorkerPool* pool : Pools()) pool->WaitForRunningTasks();
}

void WorkerPool::CancelQueuedTasksOfEveryPool() {
    std::lock_guard lock(PoolsMutex());
    for (WorkerPool* pool : Pools()) {
        std::lock_guard queueLock(pool->_QueueMutex);
        for (auto& queue : pool->_Queues)
            for (auto& task : queue) task->cancelled.store(true, std::memory_order_release);
    }
}

void WorkerPool::CancelRunningTasksOfEveryPool() {
    std::lock_guard lock(PoolsMutex());
    for (WorkerPool* pool : Pools()) {
        std::lock_guard runningLock(pool->_RunningMutex);
        for (TaskState* task : pool->_RunningTasks) task->cancelled.store(true, std::memory_order_release);
    }
}

void WorkerPool::Execute(TaskState& task) {
    if (!task.IsCancelled() && task.fn) {
        try {
            task.fn(CancelToken(&task));
        } catch (const std::exception& e) {
            EngineLog::Error("WorkerPool", std::string("A task ended with an exception: ") + e.what());
        } catch (...) {
            EngineLog::Error("WorkerPool", "A task ended with an unknown exception");
        }
    }
    task.fn = nullptr; // free its captures on this thread, before anyone is told it is done
    const bool cancelled = task.IsCancelled();
    if (task.onFinished) {
        CallDeferred([finished = std::move(task.onFinished), cancelled] { finished(cancelled); });
        task.onFinished = nullptr;
    }
    {
        std::lock_guard lock(task.mutex);
        task.stage.store(detail::Done, std::memory_order_release);
    }
    task.done.notify_all();
}

void WorkerPool::Wait(const TaskHandle& handle) {
    if (!handle._State) return;
    TaskState& task = *handle._State;
    if (ClaimAndExecute(task)) return;
    std::unique_lock lock(task.mutex);
    task.done.wait(lock, [&task] { return task.stage.load(std::memory_order_acquire) == detail::Done; });
}

void WorkerPool::Wait(const TaskGroup& group) {
    std::size_t waited = 0;
    for (;;) {
        std::vector<std::shared_ptr<TaskState>> tasks;
        {
            std::lock_guard lock(group._State->mutex);
            if (waited == group._State->tasks.size()) return;
            tasks.assign(group._State->tasks.begin() + static_cast<std::ptrdiff_t>(waited), group._State->tasks.end());
        }
        for (const auto& task : tasks) Wait(TaskHandle(task));
        waited += tasks.size();
    }
}

} // namespace Engine
