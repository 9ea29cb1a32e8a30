#include "Engine/Core/Deferred.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <utility>
#include <vector>

namespace Engine {

namespace {
// First in, first out, in a ring that keeps its storage: once it has grown to a frame's calls,
// posting allocates nothing (unless a call's captures are too large to be kept inline).
class CallQueue {
public:
    bool empty() const { return _Count == 0; }
    std::size_t size() const { return _Count; }
    void push_back(DeferredCall&& call) {
        if (_Count == _Ring.size()) Grow();
        _Ring[(_Head + _Count) % _Ring.size()] = std::move(call);
        ++_Count;
        if (_Count > _Peak) _Peak = _Count;
    }
    DeferredCall take_front() {
        DeferredCall call = std::move(_Ring[_Head]);
        _Ring[_Head] = nullptr;
        _Head = (_Head + 1) % _Ring.size();
        --_Count;
        return call;
    }
    // An emptied ring that a burst grew past Keep calls goes back to an empty one (a mass kill
    // posts thousands in a frame; an ordinary frame needs a few hundred at most).
    static constexpr std::size_t Keep = 1024;
    void TrimIfEmpty() {
        if (_Count == 0 && _Ring.size() > Keep) {
            std::vector<DeferredCall>().swap(_Ring);
            _Head = 0;
        }
    }
    // Once a pass over the queue, at its end: every Window passes a ring far larger than the
    // most calls held since (a burst below Keep, or a queue never quite emptied) is brought
    // down to twice that, so the room of one busy moment goes back after a few seconds.
    static constexpr std::size_t Window = 600;
    static constexpr std::size_t MinRing = 64;
    void NoteDrained() {
        if (++_Drains < Window) return;
        const std::size_t target = std::max(MinRing, std::bit_ceil(2 * _Peak));
        if (_Ring.size() > target) Resize(target);
        _Drains = 0;
        _Peak = _Count;
    }
    std::size_t capacity() const { return _Ring.size(); }
    void swap(CallQueue& other) {
        std::swap(_Ring, other._Ring);
        std::swap(_Head, other._Head);
        std::swap(_Count, other._Count);
        std::swap(_Peak, other._Peak);
        std::swap(_Drains, other._Drains);
    }

private:
    void Grow() { Resize(_Ring.empty() ? MinRing : _Ring.size() * 2); }
    void Resize(std::size_t size) {
        std::vector<DeferredCall> ring(size);
        for (std::size_t i = 0; i < _Count; ++i) ring[i] = std::move(_Ring[(_Head + i) % _Ring.size()]);
        _Ring.swap(ring);
        _Head = 0;
    }

    std::vector<DeferredCall> _Ring;
    std::size_t _Head = 0;
    std::size_t _Count = 0;
    std::size_t _Peak = 0;   // most calls held since the last look
    std::size_t _Drains = 0; // passes since the last look
};

struct Queues {
    std::mutex mutex;
    CallQueue deferred;
    CallQueue nextFrame;
    bool accepting = true;
};

Queues& Get() {
    static Queues queues;
    return queues;
}

void Post(CallQueue Queues::*which, DeferredCall call) {
    if (!call) return;
    Queues& q = Get();
    std::lock_guard lock(q.mutex);
    if (!q.accepting) return;
    (q.*which).push_back(std::move(call));
}

void Drain(CallQueue Queues::*which, bool includeNewlyPosted) {
    Queues& q = Get();
    std::size_t budget;
    {
        std::lock_guard lock(q.mutex);
        budget = (q.*which).size();
    }
    for (;;) {
        DeferredCall call;
        {
            std::lock_guard lock(q.mutex);
            if ((q.*which).empty()) {
                (q.*which).TrimIfEmpty();
                (q.*which).NoteDrained();
                return;
            }
            if (!includeNewlyPosted && budget == 0) {
                (q.*which).NoteDrained();
                return;
            }
            call = (q.*which).take_front();
        }
        if (budget > 0) --budget;
        call();
    }
}
} // namespace

void CallDeferred(DeferredCall call) { Post(&Queues::deferred, std::move(call)); }
void CallNextFrame(DeferredCall call) { Post(&Queues::nextFrame, std::move(call)); }

namespace Deferred {
void FlushDeferred() { Drain(&Queues::deferred, true); }
// Calls posted for the next frame while these run wait for the frame after.
void FlushNextFrame() { Drain(&Queues::nextFrame, false); }
std::size_t QueueCapacity() {
    Queues& q = Get();
    std::lock_guard lock(q.mutex);
    return q.deferred.capacity() + q.nextFrame.capacity();
}
std::size_t PendingCount() {
    Queues& q = Get();
    std::lock_guard lock(q.mutex);
    return q.deferred.size() + q.nextFrame.size();
}
void Shutdown() {
    Queues& q = Get();
    CallQueue a, b;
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
