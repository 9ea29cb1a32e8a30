#include "Engine/Core/SceneTree.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/BlockPool.h"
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
    // the last tree drops below, so none runs against a dead tree. Running tasks are told to
    // stop as well: one that waits for a frame of the main thread would otherwise wait for ever.
    if (LiveTrees().size() <= 1) {
        WorkerPool::CancelQueuedTasksOfEveryPool();
        WorkerPool::CancelRunningTasksOfEveryPool();
    }
    WorkerPool::WaitForRunningTasksOfEveryPool();
    FlushFrees();
    _Tweens.clear();
    _Timers.clear();
    _Root->PropagateExitTree();
    _Root.reset();
    _ProcessList.clear();
    _PhysicsList.clear();
    // Nodes the exit handlers took out of the tree and queued for freeing belong to no one
    // now that the root is gone: free them rather than drop the queue.
    FlushFrees();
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
        if (n->_ProcessEnabled) _ProcessList.push_back({n, n->GetLife(), n->_EnterSerial});
        if (n->_PhysicsEnabled) _PhysicsList.push_back({n, n->GetLife(), n->_EnterSerial});
        for (auto it = n->_Children.rbegin(); it != n->_Children.rend(); ++it)
            if (*it) stack.push_back(*it); // (holes skipped)
    }
    const auto priority = [](const Entry& e) { return e.node->_ProcessPriority; };
    StableSortByPriority(_ProcessList, scratch, priority);
    StableSortByPriority(_PhysicsList, scratch, priority);
    for (std::size_t i = 0; i < _ProcessList.size(); ++i) _ProcessList[i].node->_ProcessSlot = std::uint32_t(i);
    for (std::size_t i = 0; i < _PhysicsList.size(); ++i) _PhysicsList[i].node->_PhysicsSlot = std::uint32_t(i);
    _ListsDirty = false;
    _ProcessDepartedFrom = _PhysicsDepartedFrom = NoDeparture;
    _Entered.clear();
}

// What waits in _Entered: roots of subtrees to merge in whole (serial WholeSubtree), and nodes to
// merge in on their own, their children staying as they are listed (serial SingleNode).
namespace {
constexpr std::uint32_t WholeSubtree = 0;
constexpr std::uint32_t SingleNode = 1;
} // namespace

void SceneTree::NoteEntered(Node* root) {
    if (_ListsDirty) return; // the next pass walks the whole tree anyway
    _Entered.push_back({root, root->GetLife(), WholeSubtree});
}

namespace {
int Depth(const Node* n) {
    int d = 0;
    for (const Node* p = n->GetParent(); p; p = p->GetParent()) ++d;
    return d;
}
} // namespace

// Merges the subtrees that entered (or moved) since the last pass, and the single nodes that
// turned processing on or changed priority, into the lists: each new entry goes where the walk of
// the whole tree would have put it (after every entry of its priority that comes before its node
// in tree order), all of them in one pass over the lists.
void SceneTree::MergeEnteredIntoProcessLists() {
    // Roots still in this tree, each once, and none inside another's subtree.
    static thread_local std::vector<Node*> roots;
    static thread_local std::vector<Node*> sortedRoots;
    static thread_local std::vector<Node*> singles;
    roots.clear();
    singles.clear();
    for (const Entry& e : _Entered)
        if (e.life->alive && e.node->_Tree == this) (e.serial == SingleNode ? singles : roots).push_back(e.node);
    _Entered.clear();
    sortedRoots.assign(roots.begin(), roots.end());
    std::sort(sortedRoots.begin(), sortedRoots.end());
    sortedRoots.erase(std::unique(sortedRoots.begin(), sortedRoots.end()), sortedRoots.end());
    std::erase_if(roots, [&](Node* r) {
        for (const Node* p = r->_Parent; p; p = p->_Parent)
            if (std::binary_search(sortedRoots.begin(), sortedRoots.end(), p)) return true;
        return false;
    });
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    // Single nodes come in on their own unless a subtree brings them (their entries are looked
    // for per list below: one may be listed in one list and due in the other).
    const std::size_t subtrees = roots.size();
    for (Node* n : singles) {
        bool brought = false;
        for (const Node* p = n; p && !brought; p = p->_Parent)
            brought = std::binary_search(sortedRoots.begin(), sortedRoots.end(), p);
        if (!brought) roots.push_back(n);
    }
    std::sort(roots.begin() + std::ptrdiff_t(subtrees), roots.end());
    roots.erase(std::unique(roots.begin() + std::ptrdiff_t(subtrees), roots.end()), roots.end());
    if (roots.empty()) return;
    // Whether a root brings its subtree, by node (sorted, as the roots are reordered below).
    static thread_local std::vector<Node*> wholeSubtrees;
    wholeSubtrees.assign(roots.begin(), roots.begin() + std::ptrdiff_t(subtrees));
    std::sort(wholeSubtrees.begin(), wholeSubtrees.end());
    std::sort(roots.begin(), roots.end(), [](const Node* a, const Node* b) { return TreeOrderBefore(a, b); });

    struct Incoming {
        std::size_t target;
        int priority;
        std::size_t rank;
        Entry entry;
    };
    static thread_local std::vector<Incoming> incoming;
    static thread_local std::vector<Node*> stack;
    const auto mergeInto = [&](std::vector<Entry>& list, bool physics) {
        incoming.clear();
        for (std::size_t k = 0; k < roots.size(); ++k) {
            Node* root = roots[k];
            bool haveTarget = false;
            int targetPriority = 0;
            std::size_t target = 0;
            const int rootDepth = Depth(root);
            const bool whole = std::binary_search(wholeSubtrees.begin(), wholeSubtrees.end(), root);
            if (!whole && HasEntry(list, physics ? root->_PhysicsSlot : root->_ProcessSlot, root)) continue;
            stack.clear();
            stack.push_back(root);
            while (!stack.empty()) {
                Node* n = stack.back();
                stack.pop_back();
                if (whole)
                    for (auto it = n->_Children.rbegin(); it != n->_Children.rend(); ++it)
                        if (*it) stack.push_back(*it); // (holes skipped)
                if (!(physics ? n->_PhysicsEnabled : n->_ProcessEnabled)) continue;
                const int priority = n->_ProcessPriority;
                if (!haveTarget || priority != targetPriority) {
                    const auto runBegin = std::lower_bound(list.begin(), list.end(), priority, [](const Entry& e, int p) {
                        return e.node->_ProcessPriority < p;
                    });
                    const auto runEnd = std::upper_bound(runBegin, list.end(), priority, [](int p, const Entry& e) {
                        return p < e.node->_ProcessPriority;
                    });
                    const auto at = std::partition_point(runBegin, runEnd, [&](const Entry& e) {
                        return TreeOrderBefore(e.node, root, rootDepth);
                    });
                    target = static_cast<std::size_t>(at - list.begin());
                    targetPriority = priority;
                    haveTarget = true;
                }
                incoming.push_back({target, priority, k, {n, n->GetLife(), n->_EnterSerial}});
            }
        }
        if (incoming.empty()) return;
        // Same place: lower priority first, then the earlier subtree; within one subtree the
        // walk's order stands (stable).
        std::stable_sort(incoming.begin(), incoming.end(), [](const Incoming& a, const Incoming& b) {
            if (a.target != b.target) return a.target < b.target;
            if (a.priority != b.priority) return a.priority < b.priority;
            return a.rank < b.rank;
        });
        // In place from the back: only the entries after the first new one move (a pool's
        // children come back at the end of their parent, mostly at the end of the list).
        std::size_t source = list.size();
        list.resize(list.size() + incoming.size());
        std::size_t place = list.size();
        const auto placed = [&](std::size_t at) {
            Node* n = list[at].node;
            (physics ? n->_PhysicsSlot : n->_ProcessSlot) = std::uint32_t(at);
        };
        for (std::size_t k = incoming.size(); k-- > 0;) {
            while (source > incoming[k].target) {
                list[--place] = std::move(list[--source]);
                placed(place);
            }
            list[--place] = std::move(incoming[k].entry);
            placed(place);
        }
        incoming.clear();
    };
    mergeInto(_ProcessList, false);
    mergeInto(_PhysicsList, true);
}

bool SceneTree::TreeOrderBefore(const Node* a, const Node* b) {
    // Siblings (a pool's children) need no walk up.
    if (a->GetParent() == b->GetParent()) return a->IndexInParent() < b->IndexInParent();
    return TreeOrderBefore(a, b, Depth(b));
}

bool SceneTree::TreeOrderBefore(const Node* a, const Node* b, int depthOfB) {
    if (a->GetParent() == b->GetParent()) return a->IndexInParent() < b->IndexInParent();
    int da = Depth(a), db = depthOfB;
    while (da > db) {
        a = a->GetParent();
        --da;
        if (a == b) return false; // b is an ancestor of the original a
    }
    while (db > da) {
        b = b->GetParent();
        --db;
        if (b == a) return true; // a is an ancestor of the original b
    }
    while (a->GetParent() != b->GetParent()) {
        a = a->GetParent();
        b = b->GetParent();
    }
    return a->IndexInParent() < b->IndexInParent();
}

// Before a pass: a node that entered needs the walk; nodes that only left are dropped from the
// lists as they stand, which keeps tree order and priority order.
void SceneTree::RefreshProcessLists() {
    if (_ListsDirty) {
        RebuildProcessLists();
        return;
    }
    if (_ProcessDepartedFrom < _ProcessList.size()) CompactProcessList(_ProcessList, _ProcessDepartedFrom, false);
    if (_PhysicsDepartedFrom < _PhysicsList.size()) CompactProcessList(_PhysicsList, _PhysicsDepartedFrom, true);
    _ProcessDepartedFrom = _PhysicsDepartedFrom = NoDeparture;
    if (!_Entered.empty()) MergeEnteredIntoProcessLists();
}

bool SceneTree::HasEntry(const std::vector<Entry>& list, std::uint32_t slot, const Node* node) const {
    // (The life token tells a node from an earlier one freed at the same address.)
    return slot < list.size() && list[slot].node == node && list[slot].serial == node->_EnterSerial &&
           list[slot].life == node->GetLife();
}

void SceneTree::NoteDeparted(const Node* node) {
    if (_ListsDirty) return; // the next pass walks the whole tree anyway
    // A node found at its slot hint has its entry there (also one whose flag went off since);
    // a node with processing on and no valid hint may have one on its way in or elsewhere, so
    // the whole list is looked through.
    const auto note = [this, node](const std::vector<Entry>& list, std::uint32_t slot, bool enabled, std::size_t& from) {
        if (HasEntry(list, slot, node))
            from = std::min<std::size_t>(from, slot);
        else if (enabled)
            from = 0;
    };
    note(_ProcessList, node->_ProcessSlot, node->_ProcessEnabled, _ProcessDepartedFrom);
    note(_PhysicsList, node->_PhysicsSlot, node->_PhysicsEnabled, _PhysicsDepartedFrom);
}

void SceneTree::NoteProcessingChanged(Node* node, bool physics) {
    if (_ListsDirty) return; // the next pass walks the whole tree anyway
    std::vector<Entry>& list = physics ? _PhysicsList : _ProcessList;
    const std::uint32_t slot = physics ? node->_PhysicsSlot : node->_ProcessSlot;
    const bool enabled = physics ? node->_PhysicsEnabled : node->_ProcessEnabled;
    const bool listed = HasEntry(list, slot, node);
    if (!enabled) {
        // Dropped at the next pass, as a departure is; until then the passes skip it.
        if (listed) (physics ? _PhysicsDepartedFrom : _ProcessDepartedFrom) = std::min<std::size_t>(physics ? _PhysicsDepartedFrom : _ProcessDepartedFrom, slot);
        return;
    }
    if (listed) return; // switched back on before its entry went
    // The node alone: its children keep their entries, and a list that holds it already is
    // left as it is.
    if (!_ListsDirty) _Entered.push_back({node, node->GetLife(), SingleNode});
}

// Drops the entries from `from` on whose node left or switched this processing off (an entry
// made before its node left goes, also when the node has come back since), keeping the order of
// the rest.
void SceneTree::CompactProcessList(std::vector<Entry>& list, std::size_t from, bool physics) {
    std::size_t kept = from;
    for (std::size_t i = from; i < list.size(); ++i) {
        Entry& e = list[i];
        if (!e.life->alive || e.node->_Tree != this || e.node->_EnterSerial != e.serial) continue;
        if (!(physics ? e.node->_PhysicsEnabled : e.node->_ProcessEnabled)) continue;
        if (kept != i) {
            list[kept] = std::move(e);
            Node* n = list[kept].node;
            (physics ? n->_PhysicsSlot : n->_ProcessSlot) = std::uint32_t(kept);
        }
        ++kept;
    }
    list.erase(list.begin() + std::ptrdiff_t(kept), list.end());
}

namespace {
bool RunsIn(ProcessMode mode, bool paused) {
    switch (mode) {
        case ProcessMode::Always: return true;
        case ProcessMode::Disabled: return false;
        case ProcessMode::WhenPaused: return paused;
        default: return !paused;
    }
}
} // namespace

// Node::CanProcess for a node of this tree, keeping the last parent's effective mode while no
// mode or parent link changed (the siblings of a crowd share it).
struct SceneTree::ModeCache {
    const Node* parent = nullptr;
    std::uint32_t epoch = 0;
    bool valid = false;
    ProcessMode mode = ProcessMode::Pausable;
    bool CanProcess(const Node* n, bool paused) {
        ProcessMode m = n->_ProcessMode;
        if (m == ProcessMode::Inherit) {
            const Node* p = n->_Parent;
            if (!valid || p != parent || epoch != Node::_ModeEpoch) {
                parent = p;
                epoch = Node::_ModeEpoch;
                valid = true;
                mode = p ? p->GetEffectiveProcessMode() : ProcessMode::Pausable;
            }
            m = mode;
        }
        return RunsIn(m, paused);
    }
};

void SceneTree::RunPhysicsTick(double delta) {
    RefreshProcessLists();
    // The list is only rebuilt between passes, so handlers may add, remove or free nodes:
    // each entry keeps its node's life token, and dead or departed nodes are skipped.
    ModeCache modes;
    for (std::size_t i = 0; i < _PhysicsList.size(); ++i) {
        const Entry& e = _PhysicsList[i];
        if (!e.life->alive) continue;
        Node* n = e.node;
        if (n->_Tree != this || !n->_PhysicsEnabled || !modes.CanProcess(n, _Paused)) continue;
        n->PhysicsProcess(delta);
    }
    ++_PhysicsFrameCount;
    RunTimers(delta, delta / _TimeScale, true);
    PhysicsTicked.Emit(delta);
}

void SceneTree::RunProcess(double delta) {
    RefreshProcessLists();
    ModeCache modes;
    for (std::size_t i = 0; i < _ProcessList.size(); ++i) {
        const Entry& e = _ProcessList[i];
        if (!e.life->alive) continue;
        Node* n = e.node;
        if (n->_Tree != this || !n->_ProcessEnabled || !modes.CanProcess(n, _Paused)) continue;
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
    auto tween = std::allocate_shared<Tween>(PoolAllocator<Tween>());
    RegisterTween(tween);
    return tween;
}

void SceneTree::RegisterTween(const std::shared_ptr<Tween>& tween) {
    // Tweens that ended before any frame ran them (a pickup leased and handed back again and
    // again between two frames) are let go as they pile up, not only at the next frame, so that
    // their storage is reused. The order of the rest is kept.
    // (Each sweep waits for as many new tweens as it kept, so the sweeps cost O(1) a tween.)
    if (++_TweensSinceSweep >= std::max<std::size_t>(64, _TweensKeptBySweep)) {
        std::erase_if(_Tweens, [](const auto& t) { return !t->IsValid(); });
        _TweensSinceSweep = 0;
        _TweensKeptBySweep = _Tweens.size();
    }
    _Tweens.push_back(tween);
}

void SceneTree::RunTweens(double scaledDelta, double realDelta) {
    if (_Tweens.empty()) return;
    // Over a copy, as the handlers may make and end tweens; the copy's storage is kept.
    std::vector<std::shared_ptr<Tween>> tweens;
    tweens.swap(_TweenPass);
    tweens.assign(_Tweens.begin(), _Tweens.end());
    struct GiveBack {
        std::vector<std::shared_ptr<Tween>>& list;
        std::vector<std::shared_ptr<Tween>>& keep;
        ~GiveBack() {
            list.clear();
            if (keep.capacity() < list.capacity()) keep.swap(list);
        }
    } giveBack{tweens, _TweenPass};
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
        for (auto it = n->_Children.rbegin(); it != n->_Children.rend(); ++it)
            if (*it) stack.push_back(*it); // (holes skipped)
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
        for (auto it = n->_Children.rbegin(); it != n->_Children.rend(); ++it)
            if (*it) stack.push_back(*it); // (holes skipped)
    }
    return out;
}

Node* SceneTree::GetFirstNodeInGroup(const std::string& group) const {
    const auto nodes = GetNodesInGroup(group);
    return nodes.empty() ? nullptr : nodes.front();
}

} // namespace Engine
