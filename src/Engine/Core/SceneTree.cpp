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
    ForgetListedNodes(); // (pooled nodes that outlive the tree)
    _Entered.clear();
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

std::uint8_t SceneTree::RunsOf(ProcessMode mode, bool idle) {
    if (idle) return 0;
    switch (mode) {
        case ProcessMode::Always: return RunsUnpaused | RunsPaused;
        case ProcessMode::Disabled: return 0;
        case ProcessMode::WhenPaused: return RunsPaused;
        default: return RunsUnpaused;
    }
}

SceneTree::ListEntry SceneTree::MakeEntry(Node* node, bool physics) {
    const bool idle = !physics && node->_ProcessIdle;
    return {node, node->_ProcessPriority, RunsOf(node->_EffectiveMode, idle), node->_EffectiveMode, idle};
}

std::uint32_t& SceneTree::SlotOf(Node* node, const ProcessList& list) {
    return list.physics ? node->_PhysicsSlot : node->_ProcessSlot;
}

// Every listed node forgets its places (the lists are about to be cleared or rebuilt).
void SceneTree::ForgetListedNodes() {
    for (ProcessList* list : {&_ProcessList, &_PhysicsList}) {
        for (const ListEntry& e : list->entries)
            if (e.node) {
                SlotOf(e.node, *list) = Node::NoSlot;
                e.node->_ListedIn = nullptr;
            }
        list->entries.clear();
        list->holes = 0;
        list->moved = 0;
    }
    _Removals.clear();
}

void SceneTree::RebuildProcessLists() {
    ForgetListedNodes();
    _Entered.clear();
    _ListsDirty = false;
    if (!_Root) return;
    // Depth-first walk gives tree order; a stable sort by priority keeps it among equals.
    static thread_local std::vector<Node*> stack;
    static thread_local std::vector<ListEntry> scratch;
    stack.clear();
    stack.push_back(_Root.get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->_ProcessEnabled) _ProcessList.entries.push_back(MakeEntry(n, false));
        if (n->_PhysicsEnabled) _PhysicsList.entries.push_back(MakeEntry(n, true));
        for (auto it = n->_Children.rbegin(); it != n->_Children.rend(); ++it)
            if (*it) stack.push_back(*it); // (holes skipped)
    }
    for (ProcessList* list : {&_ProcessList, &_PhysicsList}) {
        StableSortByPriority(list->entries, scratch, [](const ListEntry& e) { return e.priority; });
        SpreadHoles(*list);
    }
}

void SceneTree::Place(ProcessList& list, std::size_t at) {
    Node* n = list.entries[at].node;
    SlotOf(n, list) = std::uint32_t(at);
    n->_ListedIn = this;
}

void SceneTree::ClearEntry(ProcessList& list, Node* node) {
    std::uint32_t& slot = SlotOf(node, list);
    if (slot == Node::NoSlot) return;
    list.entries[slot].node = nullptr;
    list.entries[slot].runs = 0;
    ++list.holes;
    slot = Node::NoSlot;
    if (node->_ProcessSlot == Node::NoSlot && node->_PhysicsSlot == Node::NoSlot) node->_ListedIn = nullptr;
}

void SceneTree::DropEntries(Node* node) {
    ClearEntry(_ProcessList, node);
    ClearEntry(_PhysicsList, node);
}

void SceneTree::UpdateEntryMode(Node* node) {
    for (ProcessList* list : {&_ProcessList, &_PhysicsList})
        if (const std::uint32_t slot = SlotOf(node, *list); slot != Node::NoSlot) {
            ListEntry& e = list->entries[slot];
            e.mode = node->_EffectiveMode;
            e.runs = RunsOf(e.mode, e.idle);
        }
}

void SceneTree::UpdateEntryIdle(Node* node) {
    if (node->_ProcessSlot == Node::NoSlot) return;
    ListEntry& e = _ProcessList.entries[node->_ProcessSlot];
    e.idle = node->_ProcessIdle;
    e.runs = RunsOf(e.mode, e.idle);
}

void SceneTree::NoteDeparted(Node* node) { NoteRelisted(node); }

void SceneTree::NoteRelisted(Node* node) {
    if (node->_ListedIn == this) _Removals.push_back({node, node->GetLife(), RemovalKind::Always});
}

void SceneTree::NoteArrivedAlone(Node* node) {
    if (!_ListsDirty) _Entered.push_back({node, node->GetLife(), ArrivalKind::SingleNode});
}

void SceneTree::NoteEntered(Node* root) {
    if (_ListsDirty) return; // the next pass walks the whole tree anyway
    _Entered.push_back({root, root->GetLife(), ArrivalKind::WholeSubtree});
}

void SceneTree::NoteProcessingChanged(Node* node, bool physics) {
    if (_ListsDirty) return; // the next pass walks the whole tree anyway
    const bool enabled = physics ? node->_PhysicsEnabled : node->_ProcessEnabled;
    const bool listed = node->_ListedIn == this && (physics ? node->_PhysicsSlot : node->_ProcessSlot) != Node::NoSlot;
    if (!enabled) {
        // Dropped before the next pass unless it is on again by then; until then the passes skip it.
        if (listed) _Removals.push_back({node, node->GetLife(), physics ? RemovalKind::PhysicsOff : RemovalKind::ProcessOff});
        return;
    }
    // The node alone: its children keep their entries, and a list that holds it already is
    // left as it is (switched back on before its entry went).
    if (!listed) NoteArrivedAlone(node);
}

void SceneTree::ApplyRemovals() {
    for (const Removal& r : _Removals) {
        if (!r.life->alive || r.node->_ListedIn != this) continue;
        switch (r.kind) {
            case RemovalKind::Always: DropEntries(r.node); break;
            case RemovalKind::ProcessOff:
                if (!r.node->_ProcessEnabled) ClearEntry(_ProcessList, r.node);
                break;
            case RemovalKind::PhysicsOff:
                if (!r.node->_PhysicsEnabled) ClearEntry(_PhysicsList, r.node);
                break;
        }
    }
    const std::size_t used = _Removals.size();
    _Removals.clear();
    // A burst (thousands of nodes leaving in one frame) keeps its room only until a quieter frame.
    if (_Removals.capacity() > 4096 && used < _Removals.capacity() / 8) _Removals.shrink_to_fit();
}

// Closes every hole and opens one after every HoleSpacing entries, keeping the order. Arrivals
// take the hole next to their place, and departures leave theirs where they were; but each
// arrival takes the nearest hole after its place, so over time the holes drain from where
// nodes arrive more than they leave, and arrivals there move long runs of entries. Spreading
// the holes again (when they pass a share of the list, or once the moves since the last time
// add up to the list's length) keeps every arrival's move short.
void SceneTree::SpreadHoles(ProcessList& list) {
    std::vector<ListEntry>& entries = list.entries;
    std::size_t kept = 0;
    while (kept < entries.size() && entries[kept].node) ++kept;
    for (std::size_t i = kept; i < entries.size(); ++i)
        if (entries[i].node) entries[kept++] = entries[i];
    // From the back, each entry at its new place and a hole after every HoleSpacing-th one; a
    // hole takes the priority of the entry before it, so the priorities stay sorted.
    const std::size_t holes = kept / HoleSpacing;
    entries.resize(kept + holes);
    std::size_t write = entries.size();
    for (std::size_t r = kept; r-- > 0;) {
        if ((r + 1) % HoleSpacing == 0) {
            ListEntry& hole = entries[--write];
            hole = ListEntry{};
            hole.priority = entries[r].priority;
        }
        entries[--write] = entries[r];
        Place(list, write);
    }
    list.holes = holes;
    list.moved = 0;
}

namespace {
int Depth(const Node* n) {
    int d = 0;
    for (const Node* p = n->GetParent(); p; p = p->GetParent()) ++d;
    return d;
}
} // namespace

// Where a node of the given priority under `root` goes: after every listed node of its priority
// that comes before `root` in tree order, and before any hole that follows them (so that a hole
// the node left is found right there).
std::size_t SceneTree::MergeTarget(const ProcessList& list, int priority, const Node* root, int rootDepth) const {
    const std::vector<ListEntry>& entries = list.entries;
    const auto runBegin = std::lower_bound(entries.begin(), entries.end(), priority,
                                           [](const ListEntry& e, int p) { return e.priority < p; });
    const auto runEnd = std::upper_bound(runBegin, entries.end(), priority,
                                         [](int p, const ListEntry& e) { return p < e.priority; });
    // Binary search over the run, holes told nothing: the listed nodes in [begin, lo) come before
    // root, those in [hi, end) do not.
    const std::size_t begin = std::size_t(runBegin - entries.begin());
    std::size_t lo = begin, hi = std::size_t(runEnd - entries.begin());
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        std::size_t j = mid;
        while (j < hi && !entries[j].node) ++j;
        if (j == hi)
            hi = mid;
        else if (TreeOrderBefore(entries[j].node, root, rootDepth))
            lo = j + 1;
        else
            hi = mid;
    }
    while (lo > begin && !entries[lo - 1].node) --lo;
    return lo;
}

// Merges the subtrees that entered (or moved) since the last pass, and the single nodes that
// turned processing on or changed priority, into the lists: each new entry goes where the walk of
// the whole tree would have put it (after every entry of its priority that comes before its node
// in tree order).
void SceneTree::MergeEnteredIntoProcessLists() {
    // Roots still in this tree, each once, and none inside another's subtree.
    static thread_local std::vector<Node*> roots;
    static thread_local std::vector<Node*> sortedRoots;
    static thread_local std::vector<Node*> singles;
    roots.clear();
    singles.clear();
    for (const Arrival& a : _Entered)
        if (a.life->alive && a.node->_Tree == this) (a.kind == ArrivalKind::SingleNode ? singles : roots).push_back(a.node);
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
    // Single nodes come in on their own unless a subtree brings them.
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
    MergeInto(_ProcessList, roots, wholeSubtrees);
    MergeInto(_PhysicsList, roots, wholeSubtrees);
}

void SceneTree::MergeInto(ProcessList& list, const std::vector<Node*>& roots, const std::vector<Node*>& wholeSubtrees) {
    struct Incoming {
        std::size_t target;
        int priority;
        std::size_t rank;
        ListEntry entry;
    };
    static thread_local std::vector<Incoming> incoming;
    static thread_local std::vector<Node*> stack;
    incoming.clear();
    const bool physics = list.physics;
    for (std::size_t k = 0; k < roots.size(); ++k) {
        Node* root = roots[k];
        bool haveTarget = false;
        int targetPriority = 0;
        std::size_t target = 0;
        const int rootDepth = Depth(root);
        const bool whole = std::binary_search(wholeSubtrees.begin(), wholeSubtrees.end(), root);
        stack.clear();
        stack.push_back(root);
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (whole)
                for (auto it = n->_Children.rbegin(); it != n->_Children.rend(); ++it)
                    if (*it) stack.push_back(*it); // (holes skipped)
            if (!(physics ? n->_PhysicsEnabled : n->_ProcessEnabled)) continue;
            if (n->_ListedIn && n->_ListedIn != this) n->_ListedIn->DropEntries(n); // (moved between trees)
            if (SlotOf(n, list) != Node::NoSlot) continue; // listed already
            const int priority = n->_ProcessPriority;
            if (!haveTarget || priority != targetPriority) {
                target = MergeTarget(list, priority, root, rootDepth);
                targetPriority = priority;
                haveTarget = true;
            }
            incoming.push_back({target, priority, k, MakeEntry(n, physics)});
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
    // One pass from the first place on, the entries in place (so the places stay true as it
    // goes): an arrival waits in line before the entry at its place, and every entry met while
    // the line is not empty joins its end and gives its place to the line's front. A hole ends
    // the move: what follows stays put. So a node switched off and on again takes back its own
    // hole, and an arrival costs the entries up to the next hole, not the rest of the list.
    std::vector<ListEntry>& entries = list.entries;
    static thread_local std::vector<ListEntry> line;
    line.clear();
    std::size_t front = 0, k = 0, i = incoming.front().target;
    for (;;) {
        while (k < incoming.size() && incoming[k].target == i) line.push_back(incoming[k++].entry);
        if (front == line.size()) {
            line.clear();
            front = 0;
            if (k == incoming.size()) break;
            i = incoming[k].target;
            continue;
        }
        if (i == entries.size()) { // the rest go at the end
            for (; front < line.size(); ++front) {
                entries.push_back(line[front]);
                Place(list, entries.size() - 1);
            }
            break;
        }
        if (entries[i].node) {
            line.push_back(entries[i]);
            ++list.moved;
        } else {
            --list.holes;
        }
        entries[i] = line[front++];
        Place(list, i);
        ++i;
    }
    line.clear();
    incoming.clear();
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

// Before a pass: the entries due to go leave holes, the holes are spread again (see SpreadHoles), and
// the arrivals are merged in where a walk of the whole tree would put them.
void SceneTree::RefreshProcessLists() {
    if (_ListsDirty) {
        RebuildProcessLists();
        return;
    }
    if (!_Removals.empty()) ApplyRemovals();
    for (ProcessList* list : {&_ProcessList, &_PhysicsList}) {
        const std::size_t size = list->entries.size();
        if ((list->holes >= 64 && list->holes * 4 > size) || (size >= 64 && list->moved > size)) SpreadHoles(*list);
    }
    if (!_Entered.empty()) MergeEnteredIntoProcessLists();
}

// The lists are only changed between passes, so handlers may add, remove or free nodes: a node
// deleted leaves a hole at once, one that left or switched off is skipped by its own flags. A
// resting node is skipped by its entry, which follows it at once: woken by a node before it in
// the pass, it runs in the same pass.
void SceneTree::RunPhysicsTick(double delta) {
    RefreshProcessLists();
    RunPass(_PhysicsList, delta);
    ++_PhysicsFrameCount;
    RunTimers(delta, delta / _TimeScale, true);
    PhysicsTicked.Emit(delta);
}

void SceneTree::RunProcess(double delta) {
    RefreshProcessLists();
    ++_ProcessPassCount;
    RunPass(_ProcessList, delta);
}

// Holes, resting nodes and nodes of another pause state are passed by on their entry's one byte.
// After each call the pause state is read again, and the list's length: a handler may pause the
// tree, or shut it down and so empty the list. (Its storage stays: the lists only grow between
// passes; should it ever move, the pass follows it.)
void SceneTree::RunPass(const ProcessList& list, double delta) {
    // (One loop for each list, so that neither asks which list it walks.)
    const auto pass = [&]<bool Physics>() {
        const ListEntry* begin = list.entries.data();
        const ListEntry* end = begin + list.entries.size();
        std::uint8_t runs = _Paused ? RunsPaused : RunsUnpaused;
        for (const ListEntry* e = begin; e < end; ++e) {
            if (!(e->runs & runs)) continue;
            Node* n = e->node;
            if (n->_Tree != this) continue;
            if constexpr (Physics) {
                if (!n->_PhysicsEnabled) continue;
                n->PhysicsProcess(delta);
            } else {
                if (!n->_ProcessEnabled) continue;
                n->Process(delta);
            }
            if (list.entries.data() != begin) {
                e = list.entries.data() + (e - begin);
                begin = list.entries.data();
            }
            end = begin + list.entries.size();
            runs = _Paused ? RunsPaused : RunsUnpaused;
        }
    };
    if (list.physics)
        pass.template operator()<true>();
    else
        pass.template operator()<false>();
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
