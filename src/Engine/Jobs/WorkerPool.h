// The worker thread pool: tasks with a priority (high before normal before low, first in first
// out within one), a cancellation flag each task polls, waits for one task or a group, and
// results sent home to the main thread with CallDeferred. The pool owns exactly the threads it
// reports: they are its own, started with it, so a CPU limit (a container or a CI runner that
// allows one or two CPUs) never leaves it with fewer threads than GetThreadCount() says.
//
// Waiting never deadlocks, also on one core: Wait runs the awaited task on the waiting thread
// when no worker has taken it yet, so a task may wait for tasks it submitted (and they for
// theirs). A task that waits for another task should use Wait rather than a polling loop;
// the pool has at least two threads whatever the machine, so one poller still leaves a
// thread for the work it waits on. The main thread should not Wait: it would stall the frame
// (and run queued tasks itself); it learns of ends through the Finished callbacks.
//
// A cancelled task still ends: one cancelled before it starts is not run, one cancelled
// while it runs stops when it next polls; either way its waiters wake and its end (with
// `cancelled` true) is reported to the main thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Engine {

enum class TaskPriority { Low = 0, Normal = 1, High = 2 };

namespace detail {
struct TaskGroupState;
struct TaskState;
} // namespace detail

// What a running task polls to learn it should stop.
class CancelToken {
public:
    bool IsCancelled() const;

private:
    friend class WorkerPool;
    explicit CancelToken(const detail::TaskState* state) : _State(state) {}
    const detail::TaskState* _State;
};

class TaskHandle {
public:
    TaskHandle() = default;
    bool IsValid() const { return _State != nullptr; }
    bool IsDone() const;
    void Cancel() const;
    bool IsCancelled() const;

private:
    friend class WorkerPool;
    explicit TaskHandle(std::shared_ptr<detail::TaskState> state) : _State(std::move(state)) {}
    std::shared_ptr<detail::TaskState> _State;
};

// Tasks submitted into a group can be waited for and cancelled together. Cancelling also
// cancels tasks submitted into the group later.
class TaskGroup {
public:
    TaskGroup();
    // Tasks still running keep what they need; the group only lets go of its list.
    ~TaskGroup();
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;
    void Cancel();
    bool IsCancelled() const;

private:
    friend class WorkerPool;
    std::shared_ptr<detail::TaskGroupState> _State;
};

class WorkerPool {
public:
    using Task = std::function<void(const CancelToken&)>;
    // Runs on the main thread (by CallDeferred) once the task has ended.
    using Finished = std::function<void(bool cancelled)>;

    // The process-wide pool, made on first use.
    static WorkerPool& Instance();

    // `threads` 0: one per CPU the process may run on; never fewer than two.
    explicit WorkerPool(unsigned threads = 0);
    // Cancels what has not started (those ends are still reported) and waits for the rest.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    TaskHandle Submit(Task task, TaskPriority priority = TaskPriority::Normal, Finished onFinished = {},
                      TaskGroup* group = nullptr);

    // `onResult` gets the task's value on the main thread, or nothing when it was cancelled.
    template <class R>
    TaskHandle SubmitForResult(std::function<R(const CancelToken&)> work, std::function<void(std::optional<R>)> onResult,
                               TaskPriority priority = TaskPriority::Normal, TaskGroup* group = nullptr) {
        auto slot = std::make_shared<std::optional<R>>();
        return Submit([work = std::move(work), slot](const CancelToken& token) { slot->emplace(work(token)); }, priority,
                      [slot, onResult = std::move(onResult)](bool cancelled) {
                          if (onResult) onResult(cancelled ? std::nullopt : std::move(*slot));
                      },
                      group);
    }

    // Returns once the task has ended (at once for an invalid handle).
    void Wait(const TaskHandle& task);
    // Returns once every task of the group has ended, including those its tasks add to it.
    void Wait(const TaskGroup& group);

    unsigned GetThreadCount() const { return _ThreadCount; }
    // Tasks running at this moment (on a pool thread or inside a Wait).
    std::size_t GetRunningCount() const;
    // Returns once no task of this pool is running; queued tasks stay queued and may start
    // afterwards. Not to be called from a task of the pool.
    void WaitForRunningTasks();
    // The same for every pool alive: the scene tree calls it before it goes, so that no task
    // still runs against its nodes.
    static void WaitForRunningTasksOfEveryPool();
    // Cancels every task of every pool alive that has not started (they end unrun and report
    // that as usual): the last scene tree does this when the run loop ends.
    static void CancelQueuedTasksOfEveryPool();
    // Tells every running task of every pool alive to stop (its token reads cancelled): the
    // last scene tree does this when the run loop ends, so a task that waits for the main
    // thread, which will never run another frame, gives up instead of stalling the exit.
    static void CancelRunningTasksOfEveryPool();

    // CPUs this process may run on (its affinity), at least 1.
    static unsigned AvailableCpuCount();

private:
    void RunNext();
    bool ClaimAndExecute(detail::TaskState& task); // false when another thread had claimed it
    void Execute(detail::TaskState& task);
    void StartJob();

    unsigned _ThreadCount = 0;
    std::mutex _QueueMutex;
    std::deque<std::shared_ptr<detail::TaskState>> _Queues[3];
    std::atomic<bool> _Stopping{false};

    // Jobs handed to the threads and not yet finished; the destructor waits for zero.
    std::mutex _JobMutex;
    std::condition_variable _JobsDone;
    std::size_t _JobsInFlight = 0;

    // Tasks claimed and not yet ended; WaitForRunningTasks waits for zero.
    mutable std::mutex _RunningMutex;
    std::condition_variable _NoneRunning;
    std::size_t _Running = 0;
    std::vector<detail::TaskState*> _RunningTasks;

    struct Executor;
    std::unique_ptr<Executor> _Executor;
};

} // namespace Engine
