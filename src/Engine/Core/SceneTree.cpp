#include "Engine/Core/SceneTree.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Core/Tween.h"
#include "Engine/Jobs/WorkerPool.h"

namespace Engine {

namespace {
// Live trees, newest last; Instance() is the newest that still exists.
std::vector<SceneTree*>& LiveTrees() {
    static std::vector<SceneTree*> trees;
    return trees;
}
} // namespace

SceneTree::SceneTree() : _Root(std::make_unique<Node>("root")) {
    MainThread::Claim();
    LiveTrees().push_back(this);
    Deferred::Restart();
    _Root->PropagateEnterTree(this);
    _Root->PropagateReady();
}

SceneTree::~SceneTree() {
    Shutdown();
    std::erase(LiveTrees(), this);
}

SceneTree* SceneTree::Instance() { return LiveTrees().empty() ? nullptr : LiveTrees().back(); }

void SceneTree::Shutdown() {
    if (!_Root) return;
    // A worker task still running may reach into the nodes (through what it was given): it
    // ends before any of them goes, and when the run loop ends (the last tree goes) the tasks
    // that have not started never will. The ends they report wait in the deferred queue, which
    // the last tree drops below, so none runs against a dead tree.
    if (LiveTrees().size() <= 1) WorkerPool::CancelQueuedTasksOfEveryPool();
    WorkerPool::WaitForRunningTasksOfEveryPool();
    FlushFrees();
    _Tweens.clear();
    _Timers.clear();
    _Root->PropagateExitTree();
    _Root.reset();
    _ProcessList.clear();
    _PhysicsList.clear();
    _FreeQueue.clear();
    // Calls posted once the last tree is gone are dropped.
    if (LiveTrees().size() <= 1) Deferred::Shutdown();
}

bool SceneTree::SetPhysicsTicksPerSecond(int ticks) {
    if (ticks <= 0) {
        EngineLog::Error("SceneTree", "physics ticks per second must be positive, got " + std::to_string(ticks));
        return false;
    }
    _TicksPerSecond = ticks;
    return true;
}

double SceneTree::GetPhysicsInterpolationFraction() const { return _Accumulator * _TicksPerSecond; }

void SceneTree::SetPaused(bool paused) {
    if (_Paused == paused) return;
    _Paused = paused;
    PauseChanged.Emit(paused);
}

bool SceneTree::SetTimeScale(double scale) {
    if (!(scale > 0.0) || !std::isfinite(scale)) {
        EngineLog::Error("SceneTree", "time scale must be a finite number above 0");
        return false;
    }
    _TimeScale = scale;
    return true;
}

namespace {
// The stable sort by priority of the process lists. A tree holds a handful of distinct
// priorities, so the entries are dealt into one run per priority in a single pass (a match
// rebuilds its lists whenever a node enters or leaves, most frames); with too many distinct
// priorities to count, a plain stable sort.
template <class E, class Key>
void StableSortByPriority(std::vector<E>& list, std::vector<E>& scratch, Key key) {
    constexpr std::size_t MaxRuns = 8;
    int values[MaxRuns];
    std::size_t counts[MaxRuns] = {};
    std::size_t distinct = 0;
    for (const E& e : list) {
        const int v = key(e);
        std::size_t r = 0;
        while (r < distinct && values[r] != v) ++r;
        if (r == distinct) {
            if (distinct == MaxRuns) {
                std::stable_sort(list.begin(), list.end(), [&](const E& a, const E& b) { return key(a) < key(b); });
                return;
            }
            values[distinct++] = v;
        }
        ++counts[r];
    }
    if (distinct <= 1) return;
    std::size_t start[MaxRuns];
    for (std::size_t r = 0; r < distinct; ++r) {
        start[r] = 0;
        for (std::size_t o = 0; o < distinct; ++o)
            if (values[o] < values[r]) start[r] += counts[o];
    }
    scratch.clear();
    scratch.resize(list.size());
    for (E& e : list) {
        const int v = key(e);
        std::size_t r = 0;
        while (values[r] != v) ++r;
        scratch[start[r]++] = std::move(e);
    }
    list.swap(scratch);
    scratch.clear();
}
} // namespace

void SceneTree::RebuildProcessLists() {
    _ProcessList.clear();
    _PhysicsList.clear();
    if (!_Root) return;
    // Depth-first walk gives tree order; a stable sort by priority keeps it among equals.
    static thread_local std::vector<Node*> stack;
    static thread_local std::vector<Entry> scratch;
    stack.clear();
    stack.push_back(_Root.get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->_ProcessEnabled) _ProcessList.push_back({n, n->GetLife()});
        if (n->_PhysicsEnabled) _PhysicsList.push_back({n, n->GetLife()});
        for (auto it = n->_Children.rbegin(); it != n->_Children.rend(); ++it) stack.push_back(*it);
    }
    const auto priority = [](const Entry& e) { return e.node->_ProcessPriority; };
    StableSortByPriority(_ProcessList, scratch, priority);
    StableSortByPriority(_PhysicsList, scratch, priority);
    _ListsDirty = false;
    _ListsDeparted = false;
}

// Before a pass: a node that entered needs the walk; nodes that only left are dropped from the
// lists as they stand, which keeps tree order and priority order.
void SceneTree::RefreshProcessLists() {
    if (_ListsDirty) {
        RebuildProcessLists();
        return;
    }
    if (!_ListsDeparted) return;
    const auto departed = [this](const Entry& e) { return !e.life->alive || e.node->_Tree != this; };
    std::erase_if(_ProcessList, departed);
    std::erase_if(_PhysicsList, departed);
    _ListsDeparted = false;
}

void SceneTree::RunPhysicsTick(double delta) {
    RefreshProcessLists();
    // The list is only rebuilt between passes, so handlers may add, remove or free nodes:
    // each entry keeps its node's life token, and dead or departed nodes are skipped.
    for (std::size_t i = 0; i < _PhysicsList.size(); ++i) {
        const Entry& e = _PhysicsList[i];
        if (!e.life->alive) continue;
        Node* n = e.node;
        if (n->_Tree != this || !n->_PhysicsEnabled || !n->CanProcess()) continue;
        n->PhysicsProcess(delta);
    }
    ++_PhysicsFrameCount;
    RunTimers(delta, delta / _TimeScale, true);
    PhysicsTicked.Emit(delta);
}

void SceneTree::RunProcess(double delta) {
    RefreshProcessLists();
    for (std::size_t i = 0; i < _ProcessList.size(); ++i) {
        const Entry& e = _ProcessList[i];
        if (!e.life->alive) continue;
        Node* n = e.node;
        if (n->_Tree != this || !n->_ProcessEnabled || !n->CanProcess()) continue;
        n->Process(delta);
    }
}

void SceneTree::Step(double realDelta) {
    if (!_Root) return;
    MainThread::Claim();
    if (!(realDelta >= 0.0) || !std::isfinite(realDelta)) realDelta = 0.0;
    ++_FrameCount;
    _RealDelta = realDelta;
    _ProcessDelta = realDelta * _TimeScale;

    _FpsWindowTime += realDelta;
    ++_FpsWindowFrames;
    if (_FpsWindowTime >= 1.0) {
        _Fps = _FpsWindowFrames / _FpsWindowTime;
        _FpsWindowTime = 0.0;
        _FpsWindowFrames = 0;
    } else if (_Fps == 0.0 && realDelta > 0.0) {
        _Fps = 1.0 / realDelta; // first second: the best estimate we have
    }

    // 1. physics ticks
    const double step = 1.0 / _TicksPerSecond;
    _Accumulator += realDelta;
    int ticks = 0;
    while (_Accumulator + 1e-9 >= step && ticks < _MaxTicksPerFrame) {
        _Accumulator -= step;
        ++ticks;
        RunPhysicsTick(step * _TimeScale);
        if (!_Root) return;
    }
    if (ticks == _MaxTicksPerFrame && _Accumulator >= step) _Accumulator = 0.0; // a long stall is not caught up
    if (_Accumulator < 0.0) _Accumulator = 0.0;

    // 2. next-frame calls, 3. process
    Deferred::FlushNextFrame();
    RunProcess(_ProcessDelta);
    ProcessFrame.Emit(_ProcessDelta);

    // 4. timers and tweens
    RunTimers(_ProcessDelta, realDelta, false);
    RunTweens(_ProcessDelta, realDelta);

    // 5. deferred calls, frees
    Deferred::FlushDeferred();
    FlushFrees();
    FrameEnded.Emit();
}

std::shared_ptr<SceneTreeTimer> SceneTree::CreateTimer(double seconds, bool processAlways, bool inPhysics,
                                                       bool ignoreTimeScale) {
    auto timer = std::make_shared<SceneTreeTimer>();
    timer->_TimeLeft = seconds;
    timer->_ProcessAlways = processAlways;
    timer->_InPhysics = inPhysics;
    timer->_IgnoreTimeScale = ignoreTimeScale;
    _Timers.push_back(timer);
    return timer;
}

void SceneTree::RunTimers(double scaledDelta, double realDelta, bool physics) {
    if (_Timers.empty()) return;
    const auto timers = _Timers;
    for (const auto& t : timers) {
        if (t->_Done || t->_InPhysics != physics) continue;
        if (_Paused && !t->_ProcessAlways) continue;
        t->_TimeLeft -= t->_IgnoreTimeScale ? realDelta : scaledDelta;
        if (t->_TimeLeft <= TimerTolerance) {
            t->_Done = true;
            t->Timeout.Emit();
        }
    }
    std::erase_if(_Timers, [](const auto& t) { return t->_Done; });
}

std::shared_ptr<Tween> SceneTree::CreateTween() {
    auto tween = std::make_shared<Tween>();
    RegisterTween(tween);
    return tween;
}

void SceneTree::RegisterTween(const std::shared_ptr<Tween>& tween) { _Tweens.push_back(tween); }

void SceneTree::RunTweens(double scaledDelta, double realDelta) {
    if (_Tweens.empty()) return;
    const auto tweens = _Tweens;
    for (const auto& t : tweens) {
        if (!t->IsValid()) continue;
        if (t->_HasBound) {
            Node* n = t->_Bound.Get();
            if (!n) {
                t->Kill();
                continue;
            }
            if (n->IsInsideTree()) t->_BoundWasInTree = true;
            else {
                if (t->_BoundWasInTree) t->Kill();
                continue;
            }
        }
        if (!t->_Started) {
            t->_Started = true; // runs from the frame after its creation
            continue;
        }
        if (!t->_Running || !t->ShouldRun(_Paused)) continue;
        if (t->_ProcessKind == Tween::ProcessKind::Physics) {
            // Physics tweens advance by the ticks' time of this frame.
            const double d = t->_IgnoreTimeScale ? realDelta : scaledDelta;
            t->Advance(d);
        } else {
            t->Advance(t->_IgnoreTimeScale ? realDelta : scaledDelta);
        }
    }
    std::erase_if(_Tweens, [](const auto& t) { return !t->IsValid(); });
}

void SceneTree::QueueFreeNode(Node* node) { _FreeQueue.emplace_back(node); }

void SceneTree::FlushFrees() {
    // Frees may queue further frees (exit handlers): run until the queue is empty.
    while (!_FreeQueue.empty()) {
        std::vector<WeakRef<Node>> queue;
        queue.swap(_FreeQueue);
        for (auto& ref : queue) {
            Node* n = ref.Get();
            if (!n) continue;
            if (n == _Root.get()) {
                EngineLog::Error("SceneTree", "the root cannot be freed");
                continue;
            }
            n->Free();
        }
    }
}

void SceneTree::CollectInputReceivers(std::vector<Entry>& out) const {
    out.clear();
    if (!_Root) return;
    std::vector<Node*> stack{_Root.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->_InputEnabled || n->_UnhandledInputEnabled) out.push_back({n, n->GetLife()});
        for (auto it = n->_Children.rbegin(); it != n->_Children.rend(); ++it) stack.push_back(*it);
    }
    std::reverse(out.begin(), out.end()); // topmost (last in tree order) first
}

Connection SceneTree::AddInputWatcher(std::function<void(const InputEvent&)> watcher, const Object* owner) {
    return owner ? _InputWatchers.Connect(owner, std::move(watcher)) : _InputWatchers.Connect(std::move(watcher));
}

void SceneTree::PushInput(InputEvent& event) {
    if (!_Root) return;
    _InputWatchers.Emit(event);
    if (_GuiInput) _GuiInput(event);
    if (event.IsHandled()) return;
    std::vector<Entry> receivers;
    CollectInputReceivers(receivers);
    for (const Entry& e : receivers) {
        if (!e.life->alive) continue;
        if (e.node->_Tree != this || !e.node->_InputEnabled || !e.node->CanProcess()) continue;
        e.node->Input(event);
        if (event.IsHandled()) return;
    }
    for (const Entry& e : receivers) {
        if (!e.life->alive) continue;
        if (e.node->_Tree != this || !e.node->_UnhandledInputEnabled || !e.node->CanProcess()) continue;
        e.node->UnhandledInput(event);
        if (event.IsHandled()) return;
    }
}

std::vector<Node*> SceneTree::GetNodesInGroup(const std::string& group) const {
    std::vector<Node*> out;
    if (!_Root) return out;
    std::vector<Node*> stack{_Root.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->IsInGroup(group)) out.push_back(n);
        for (auto it = n->_Children.rbegin(); it != n->_Children.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

Node* SceneTree::GetFirstNodeInGroup(const std::string& group) const {
    const auto nodes = GetNodesInGroup(group);
    return nodes.empty() ? nullptr : nodes.front();
}

} // namespace Engine
