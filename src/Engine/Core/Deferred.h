// The main thread's queues of postponed calls.
// CallDeferred: one first-in first-out queue run at the end of the current frame on the main
// thread; safe to post from any thread (worker tasks send their results home this way).
// Calls posted while the queue runs are run in the same pass, after those already queued.
// CallNextFrame: run at the start of the next frame's process step, in posting order.
// After Shutdown() (the tree is gone) posted calls are dropped.
#pragma once

#include <functional>

namespace Engine {

void CallDeferred(std::function<void()> call);
void CallNextFrame(std::function<void()> call);

namespace Deferred {
// Run by the scene tree; tests may call them directly.
void FlushDeferred();
void FlushNextFrame();
std::size_t PendingCount();
// Stops accepting calls and drops those pending (shutdown); Restart() accepts again.
void Shutdown();
void Restart();
} // namespace Deferred

} // namespace Engine
