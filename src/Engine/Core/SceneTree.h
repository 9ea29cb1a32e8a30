// The scene tree: owns the root node and runs one frame at a time.
//
// A frame, Step(realDelta), runs in this order:
//   1. physics ticks: as many fixed ticks as the accumulated real time holds (capped per
//      frame); each calls PhysicsProcess with the fixed step times the time scale, then the
//      PhysicsTicked signal (engine services such as the collision world step there);
//   2. calls posted with CallNextFrame in earlier frames;
//   3. Process of every processing node with the real delta times the time scale;
//   4. tree timers and tweens;
//   5. CallDeferred calls (including deferred signal connections), then queued frees.
// Input is pushed between frames with PushInput: interface first, then nodes' Input, then
// their UnhandledInput, each in reverse tree order (the topmost node first), stopping once the
// event is handled. Paused nodes receive nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/InputEvent.h"
#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"

namespace Engine {

class Tween;

// A one-shot timer owned by the tree ("wait N seconds, then call").
// Timers count down by frame deltas, and a sum of deltas such as thirty 1/60 s frames lands a
// hair above 0.5 s or below it. A timer whose time left is within this of zero has run out, so
// it fires on the frame at which its time has passed, not one frame later. Far below any
// frame's length; far above what an hour of frames can add up in rounding.
inline constexpr double TimerTolerance = 1e-7;

class SceneTreeTimer : public Object {
public:
    double GetTimeLeft() const { return _TimeLeft; }
    void SetTimeLeft(double t) { _TimeLeft = t; }
    Signal<> Timeout;

private:
    friend class SceneTree;
    double _TimeLeft = 0.0;
    bool _ProcessAlways = true;
    bool _InPhysics = false;
    bool _IgnoreTimeScale = false;
    bool _Done = false;
};

class SceneTree : public Object {
public:
    SceneTree();
    ~SceneTree() override;

    // The most recently created tree that still exists (one per process in the game).
    static SceneTree* Instance();

    Node* GetRoot() const { return _Root.get(); }

    // ---- the frame ----
    void Step(double realDelta);
    std::uint64_t GetFrameCount() const { return _FrameCount; }
    std::uint64_t GetPhysicsFrameCount() const { return _PhysicsFrameCount; }
    // Process passes begun so far: a node that starts processing during pass N (or after it)
    // runs from pass N + 1 on, one that starts before a pass runs in it.
    std::uint64_t GetProcessPassCount() const { return _ProcessPassCount; }
    // Delta of the current frame in game time (scaled) and real time.
    double GetProcessDelta() const { return _ProcessDelta; }
    double GetRealDelta() const { return _RealDelta; }
    // Mean frames per second over the last second of real time.
    double GetFramesPerSecond() const { return _FpsOverride > 0 ? _FpsOverride : _Fps; }
    void SetFramesPerSecondForTesting(double fps) { _FpsOverride = fps; }

    // ---- physics rate ----
    bool SetPhysicsTicksPerSecond(int ticks);
    int GetPhysicsTicksPerSecond() const { return _TicksPerSecond; }
    void SetMaxPhysicsTicksPerFrame(int ticks) { _MaxTicksPerFrame = ticks > 0 ? ticks : 1; }
    int GetMaxPhysicsTicksPerFrame() const { return _MaxTicksPerFrame; }
    // Fraction of a tick left in the accumulator (for interpolation).
    double GetPhysicsInterpolationFraction() const;

    // ---- pause and time scale ----
    void SetPaused(bool paused);
    bool IsPaused() const { return _Paused; }
    bool SetTimeScale(double scale); // refused unless > 0 and finite
    double GetTimeScale() const { return _TimeScale; }

    // ---- input ----
    void PushInput(InputEvent& event);
    // The interface toolkit's entry, run before nodes' handlers.
    void SetGuiInputHandler(std::function<void(InputEvent&)> handler) { _GuiInput = std::move(handler); }
    // Watchers observe every event before the interface and cannot handle it.
    Connection AddInputWatcher(std::function<void(const InputEvent&)> watcher, const Object* owner = nullptr);

    // ---- timers and tweens ----
    std::shared_ptr<SceneTreeTimer> CreateTimer(double seconds, bool processAlways = true, bool inPhysics = false,
                                                bool ignoreTimeScale = false);
    std::shared_ptr<Tween> CreateTween();
    void RegisterTween(const std::shared_ptr<Tween>& tween);
    std::size_t GetTweenCount() const { return _Tweens.size(); }

    // ---- groups ----
    std::vector<Node*> GetNodesInGroup(const std::string& group) const;
    Node* GetFirstNodeInGroup(const std::string& group) const;
    template <class F>
    void CallGroup(const std::string& group, F&& f) {
        for (Node* n : GetNodesInGroup(group)) {
            WeakRef<Node> ref(n);
            if (ref.IsValid()) f(n);
        }
    }

    // Frees everything: the root leaves the tree and is deleted; deferred calls are dropped.
    void Shutdown();

    Signal<double> PhysicsTicked;   // after each physics tick, with its scaled delta
    Signal<double> ProcessFrame;    // after Process of all nodes, with the scaled delta
    Signal<> FrameEnded;            // at the very end of a frame, after frees
    Signal<bool> PauseChanged;

private:
    friend class Node;
    // A node and its life token (the input pass, whose handlers may free nodes).
    struct Entry {
        Node* node = nullptr;
        std::shared_ptr<ObjectLife> life;
    };
    // One place in a process list: what a pass needs to skip a node without reading it. A node
    // that leaves the list leaves a hole (node null) that keeps its priority, so the list stays
    // sorted; holes are skipped by the passes, filled by nodes arriving next to them, and spread
    // out again in one go now and then (SpreadHoles). A listed node always knows its place
    // (Node::_ProcessSlot, _PhysicsSlot) and clears it when it is deleted, so a place that is no
    // hole holds a live node.
    // `runs` says in one byte whether a pass calls the entry: RunsUnpaused and RunsPaused by its
    // mode, neither for a hole or a resting node; it follows mode and idle.
    static constexpr std::uint8_t RunsUnpaused = 1, RunsPaused = 2;
    struct ListEntry {
        Node* node = nullptr;
        int priority = 0;                          // the node's priority when it was listed
        std::uint8_t runs = 0;                     // from mode and idle (0 for a hole)
        ProcessMode mode = ProcessMode::Pausable;  // the node's effective mode, kept current
        bool idle = false;                         // the node rests (process list only), kept current
    };
    static std::uint8_t RunsOf(ProcessMode mode, bool idle);
    static ListEntry MakeEntry(Node* node, bool physics);
    struct ProcessList {
        std::vector<ListEntry> entries;
        std::size_t holes = 0;
        bool physics = false;
        std::size_t moved = 0; // entries moved by arrivals since the holes were last spread
    };
    // When the holes are spread, a hole follows every HoleSpacing entries, so that an arrival
    // finds one near its place.
    static constexpr std::size_t HoleSpacing = 8;
    // A subtree appended or moved, merged in whole; or a node that turned processing on or
    // changed priority, merged in on its own (its children staying as they are listed).
    enum class ArrivalKind : std::uint8_t { WholeSubtree, SingleNode };
    struct Arrival {
        Node* node = nullptr;
        std::shared_ptr<ObjectLife> life;
        ArrivalKind kind = ArrivalKind::WholeSubtree;
    };
    // An entry to go before the next pass: a node that left, moved or changed priority goes from
    // both lists; one that switched a processing off goes from that list unless it is on again.
    // Until then the passes skip it by its own flags, as they always did.
    enum class RemovalKind : std::uint8_t { Always, ProcessOff, PhysicsOff };
    struct Removal {
        Node* node = nullptr;
        std::shared_ptr<ObjectLife> life;
        RemovalKind kind = RemovalKind::Always;
    };

    void RebuildProcessLists();
    void RefreshProcessLists();
    void ForgetListedNodes();
    static std::uint32_t& SlotOf(Node* node, const ProcessList& list);
    void ClearEntry(ProcessList& list, Node* node);
    // A node being deleted, or listed by another tree: its entries go at once.
    void DropEntries(Node* node);
    // A node whose effective process mode changed: its entries follow.
    void UpdateEntryMode(Node* node);
    // A node that started or stopped resting: its process entry follows.
    void UpdateEntryIdle(Node* node);
    void NoteDeparted(Node* node);
    void NoteRelisted(Node* node);
    void NoteArrivedAlone(Node* node);
    void NoteEntered(Node* root);
    void NoteProcessingChanged(Node* node, bool physics);
    void ApplyRemovals();
    void SpreadHoles(ProcessList& list);
    void MergeEnteredIntoProcessLists();
    void MergeInto(ProcessList& list, const std::vector<Node*>& roots, const std::vector<Node*>& wholeSubtrees);
    std::size_t MergeTarget(const ProcessList& list, int priority, const Node* root, int rootDepth) const;
    void Place(ProcessList& list, std::size_t at);
    // Depth-first tree order: whether a comes before b (a != b, both in one tree).
    static bool TreeOrderBefore(const Node* a, const Node* b);
    // The same with b's depth (its count of ancestors) known.
    static bool TreeOrderBefore(const Node* a, const Node* b, int depthOfB);
    void RunPhysicsTick(double delta);
    void RunProcess(double delta);
    void RunPass(const ProcessList& list, double delta);
    void RunTimers(double scaledDelta, double realDelta, bool physics);
    void RunTweens(double scaledDelta, double realDelta);
    void FlushFrees();
    void QueueFreeNode(Node* node);
    void CollectInputReceivers(std::vector<Entry>& out) const;

    std::unique_ptr<Node> _Root;
    std::uint64_t _FrameCount = 0;
    std::uint64_t _PhysicsFrameCount = 0;
    std::uint64_t _ProcessPassCount = 0;
    double _ProcessDelta = 0.0;
    double _RealDelta = 0.0;
    double _Accumulator = 0.0;
    int _TicksPerSecond = 60;
    int _MaxTicksPerFrame = 8;
    double _TimeScale = 1.0;
    bool _Paused = false;
    double _Fps = 0.0;
    double _FpsOverride = 0.0;
    double _FpsWindowTime = 0.0;
    int _FpsWindowFrames = 0;

    bool _ListsDirty = true;
    std::vector<Arrival> _Entered;
    std::vector<Removal> _Removals;
    ProcessList _ProcessList;
    ProcessList _PhysicsList{{}, 0, true};
    std::vector<WeakRef<Node>> _FreeQueue;
    std::vector<std::shared_ptr<SceneTreeTimer>> _Timers;
    std::vector<std::shared_ptr<Tween>> _Tweens;
    std::vector<std::shared_ptr<Tween>> _TweenPass; // storage of the frame's copy, kept
    std::size_t _TweensSinceSweep = 0, _TweensKeptBySweep = 0;
    std::function<void(InputEvent&)> _GuiInput;
    Signal<const InputEvent&> _InputWatchers;
};

} // namespace Engine
