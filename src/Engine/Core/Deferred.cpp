#include "Engine/Core/Deferred.h"

#include <deque>
#include <mutex>

namespace Engine {

namespace {
struct Queues {
    std::mutex mutex;
    std::deque<std::function<void()>> deferred;
    std::deque<std::function<void()>> nextFrame;
    bool accepting = true;
};

Queues& Get() {
    static Queues queues;
    return queues;
}

void Post(std::deque<std::function<void()>> Queues::*which, std::function<void()> call) {
    if (!call) return;
    Queues& q = Get();
    std::lock_guard lock(q.mutex);
    if (!q.accepting) return;
    (q.*which).push_back(std::move(call));
}

void Drain(std::deque<std::function<void()>> Queues::*which, bool includeNewlyPosted) {
    Queues& q = Get();
    std::size_t budget;
    {
        std::lock_guard lock(q.mutex);
        budget = (q.*which).size();
    }
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(q.mutex);
            if ((q.*which).empty() || (!includeNewlyPosted && budget == 0)) return;
            call = std::move((q.*which).front());
            (q.*which).pop_front();
        }
        if (budget > 0) --budget;
        call();
    }
}
} // namespace

void CallDeferred(std::function<void()> call) { Post(&Queues::deferred, std::move(call)); }
void CallNextFrame(std::function<void()> call) { Post(&Queues::nextFrame, std::move(call)); }

namespace Deferred {
void FlushDeferred() { Drain(&Queues::deferred, true); }
// Calls posted for the next frame while these run wait for the frame after.
void FlushNextFrame() { Drain(&Queues::nextFrame, false); }
std::size_t PendingCount() {
    Queues& q = Get();
    std::lock_guard lock(q.mutex);
    return q.deferred.size() + q.nextFrame.size();
}
void Shutdown() {
    Queues& q = Get();
    std::deque<std::function<void()>> a, b;
    {
        std::lock_guard lock(q.mutex);
        q.accepting = false;
        a.swap(q.deferred);
        b.swap(q.nextFrame);
    }
}
void Restart() {
    Queues& q = Get();
    std::lock_guard lock(q.mutex);
    q.accepting = true;
}
} // namespace Deferred

} // namespace Engine
