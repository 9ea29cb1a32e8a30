// The scene object: a named node in a tree, owning its children in order. Nodes get
// notifications as they enter the tree (top-down), become ready (bottom-up, after their
// children) and leave it (bottom-up), per-frame Process and fixed-rate PhysicsProcess calls
// (switchable, ordered by process priority then tree order), input, and pause handling by
// process mode. Freeing is deferred with QueueFree to the end of the frame.
//
// Ownership: a child added to a parent is owned by it, unless the child is pooled
// (SetPooled(true)): a pooled child is detached, not freed, when its parent goes, and its pool
// keeps it alive for reuse. Handles that outlive a node are WeakRef<Node>.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/InputEvent.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Engine/Core/Variant.h"

namespace Engine {

class SceneTree;
class Tween;

enum class ProcessMode : std::uint8_t { Inherit, Pausable, WhenPaused, Always, Disabled };

class Node : public Object {
    // What the tree's passes read of every node on every tick, together at the front (a match
    // walks thousands of nodes a tick).
    SceneTree* _Tree = nullptr;
    Node* _Parent = nullptr;
    int _ProcessPriority = 0;
    ProcessMode _ProcessMode = ProcessMode::Inherit;
    bool _ProcessEnabled = false;
    bool _PhysicsEnabled = false;
    // Switched on but resting: the process pass passes it by (see SetProcessIdle).
    bool _ProcessIdle = false;
    // The mode after resolving Inherit up the tree, kept current as modes are set and nodes are
    // linked and unlinked (the passes read it for every node).
    ProcessMode _EffectiveMode = ProcessMode::Pausable;
    // Which of the engine's base classes the node is (KindBits), for the casts made at every
    // level of a walk up the tree; each class sets its bit as it is built and clears it as it
    // is torn down, so the answer is the one a dynamic_cast would give.
    std::uint8_t _Kinds = 0;
    void RefreshEffectiveMode();
    // Every node of the subtree under `root`, root included, in no set order (holes skipped).
    template <class F>
    static void ForEachInSubtree(Node* root, F&& visit);

public:
    explicit Node(std::string name = {});
    ~Node() override;

    // ---- identity and hierarchy ----
    enum KindBits : std::uint8_t { CanvasItemKind = 1, Node2DKind = 2, ControlKind = 4 };
    bool IsKind(KindBits kind) const { return (_Kinds & kind) != 0; }

    const std::string& GetName() const { return _Name; }
    void SetName(std::string name);
    Node* GetParent() const { return _Parent; }
    // (Counted without closing the holes: a pool asks as each of its nodes goes.)
    std::size_t GetChildCount() const { return _Children.size() - _ChildHoles; }
    Node* GetChild(std::size_t index) const {
        const std::vector<Node*>& children = Children();
        return index < children.size() ? children[index] : nullptr;
    }
    const std::vector<Node*>& GetChildren() const { return Children(); }
    int GetIndex() const; // position among the parent's children, -1 without parent

    // Adds a child at the end (or at `index`). The parent takes ownership unless the child is
    // pooled. Refused with a logged error (returns nullptr, tree unchanged) when the child
    // already has a parent or is this node or one of its ancestors.
    Node* AddChild(Node* child, int index = -1);
    Node* AddChild(std::unique_ptr<Node> child, int index = -1);
    template <class T, class... A>
    T* AddNew(A&&... args) {
        return static_cast<T*>(AddChild(new T(std::forward<A>(args)...)));
    }
    // Detaches a child without freeing it. Returns its ownership (empty for a pooled child,
    // whose pool keeps owning it).
    std::unique_ptr<Node> RemoveChild(Node* child);
    void MoveChild(Node* child, int toIndex);
    // Moves this node under another parent, keeping it alive.
    bool Reparent(Node* newParent, int index = -1);
    bool IsAncestorOf(const Node* node) const;

    // Relative path ("Panel/Label", "../Sibling", "."), or absolute from the root ("/root/A").
    // A missing path returns nullptr and logs a warning unless `quiet`.
    Node* GetNode(std::string_view path, bool quiet = false) const;
    Node* GetNodeOrNull(std::string_view path) const { return GetNode(path, true); }
    template <class T>
    T* GetNode(std::string_view path, bool quiet = false) const {
        return dynamic_cast<T*>(GetNode(path, quiet));
    }
    bool HasNode(std::string_view path) const { return GetNode(path, true) != nullptr; }
    Node* FindChild(std::string_view name, bool recursive = true) const;
    std::string GetPath() const;

    // ---- groups ----
    void AddToGroup(const std::string& group);
    void RemoveFromGroup(const std::string& group);
    bool IsInGroup(const std::string& group) const;
    const std::vector<std::string>& GetGroups() const { return _Groups; }

    // ---- tree membership and life ----
    bool IsInsideTree() const { return _Tree != nullptr; }
    SceneTree* GetTree() const { return _Tree; }
    bool IsNodeReady() const { return _ReadyDone; }
    // Ready runs again the next time the node enters the tree.
    void RequestReady() { _ReadyDone = false; }
    // Freed at the end of the frame (a pooled node is detached instead). Harmless twice.
    void QueueFree();
    // Frees now: leaves the tree first (notifications run), then deletes.
    void Free();
    void SetPooled(bool pooled) { _Pooled = pooled; }
    bool IsPooled() const { return _Pooled; }

    // ---- processing ----
    void SetProcess(bool enabled);
    bool IsProcessing() const { return _ProcessEnabled; }
    // Whether a processing node is resting (SetProcessIdle): switched on, but not called.
    bool IsProcessIdle() const { return _ProcessIdle; }
    void SetPhysicsProcess(bool enabled);
    bool IsPhysicsProcessing() const { return _PhysicsEnabled; }
    void SetProcessInput(bool enabled) { _InputEnabled = enabled; }
    void SetProcessUnhandledInput(bool enabled) { _UnhandledInputEnabled = enabled; }
    bool IsProcessingInput() const { return _InputEnabled; }
    bool IsProcessingUnhandledInput() const { return _UnhandledInputEnabled; }
    void SetProcessPriority(int priority);
    int GetProcessPriority() const { return _ProcessPriority; }
    void SetProcessMode(ProcessMode mode);
    ProcessMode GetProcessMode() const { return _ProcessMode; }
    // The mode after resolving Inherit up the tree (the root's Inherit means Pausable).
    ProcessMode GetEffectiveProcessMode() const { return _EffectiveMode; }
    // Whether this node runs now, given the tree's pause state.
    bool CanProcess() const;

    // ---- properties by name (animations, tweens) and metadata ----
    virtual bool SetProperty(std::string_view name, const Variant& value);
    virtual Variant GetProperty(std::string_view name) const;
    void SetMeta(const std::string& key, Variant value) { _Meta[key] = std::move(value); }
    Variant GetMeta(const std::string& key, Variant fallback = {}) const;
    bool HasMeta(const std::string& key) const { return _Meta.count(key) != 0; }
    void RemoveMeta(const std::string& key) { _Meta.erase(key); }

    // A tween bound to this node: it stops when the node leaves the tree.
    std::shared_ptr<Tween> CreateTween();

    // ---- signals ----
    Signal<> TreeEntered;
    Signal<> ReadySignal;
    Signal<> TreeExiting;
    Signal<> TreeExited;
    Signal<> Renamed;
    Signal<Node*> ChildEnteredTree;
    Signal<Node*> ChildExitingTree;

protected:
    // A node that processes but has nothing to do until something changes it (an effect that
    // has ended) rests: it stays switched on and keeps its place in the process order, and the
    // process pass passes it by without reading it until it wakes, also when it is woken earlier
    // in the same pass (it then runs in that pass, as it would have). Only the node's own class
    // knows when it may rest, and it must wake on every change that gives it work again.
    void SetProcessIdle(bool idle);
    // For the engine's base classes only (see _Kinds).
    void SetKind(KindBits kind, bool is) {
        _Kinds = static_cast<std::uint8_t>(is ? (_Kinds | kind) : (_Kinds & ~kind));
    }

    // Hooks for derived classes.
    virtual void EnterTree() {}
    virtual void Ready() {}
    virtual void ExitTree() {}
    virtual void Process(double /*delta*/) {}
    virtual void PhysicsProcess(double /*delta*/) {}
    virtual void Input(InputEvent& /*event*/) {}
    virtual void UnhandledInput(InputEvent& /*event*/) {}

private:
    friend class SceneTree;

    void PropagateEnterTree(SceneTree* tree);
    void PropagateReady();
    void PropagateExitTree();
    // Writes into `name` its first `stem` characters followed by the next number free among the
    // children (the numbers of a stem only grow), reusing the string's storage.
    void NumberName(std::string& name, std::size_t stem, const Node* except) const;
    bool ChildNameTaken(const std::string& name, const Node* except) const;
    void DetachChildAt(std::size_t index, bool notify);

    std::string _Name;
    // Length of the part of the name it was given, before a number added to make it unique
    // among its siblings (0: the name is as given). A pooled node that comes back to a parent
    // where its numbered name is taken is numbered again from that part, not from its old number.
    std::uint32_t _NameStem = 0;
    // The children in order. A child taken out leaves a hole (null) behind rather than moving
    // every later sibling (a pool handing back its shots one by one from a crowded parent);
    // the holes are closed before anyone outside sees the list, and when they pass half of it.
    mutable std::vector<Node*> _Children;
    // How many of _Children are holes, always.
    mutable std::uint32_t _ChildHoles = 0;
    const std::vector<Node*>& Children() const {
        if (_ChildHoles) CloseChildHoles();
        return _Children;
    }
    void CloseChildHoles() const;
    // Children by name (names are unique among siblings): cheap unique naming and lookups,
    // also for thousands of pooled children of one name.
    std::unordered_map<std::string, Node*> _ChildByName;
    // Index entries of children that left, kept for the next child added: a pool re-adding its
    // children costs no allocation.
    std::vector<std::unordered_map<std::string, Node*>::node_type> _SpareNameEntries;
    void IndexChildName(Node* child);
    void UnindexChildName(const Node* child);
    // The next number of each stem, found by a view of the stem (no string made to look).
    struct StemHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    mutable std::unordered_map<std::string, int, StemHash, std::equal_to<>> _NextSuffix;
    std::vector<std::string> _Groups;
    std::map<std::string, Variant, std::less<>> _Meta;
    bool _InputEnabled = false;
    bool _UnhandledInputEnabled = false;
    bool _ReadyDone = false;
    bool _Pooled = false;
    bool _Freeing = false;
    // Where this node's entries stand in the process lists of _ListedIn (NoSlot: not listed).
    static constexpr std::uint32_t NoSlot = 0xFFFFFFFFu;
    std::uint32_t _ProcessSlot = NoSlot;
    std::uint32_t _PhysicsSlot = NoSlot;
    SceneTree* _ListedIn = nullptr;
    // Position among the parent's children, renumbered on demand after the children changed
    // other than by an append (the process lists compare tree positions with it).
    mutable std::uint32_t _IndexInParent = 0;
    // Children from this position on may hold a stale _IndexInParent (size when all are right).
    // While there are holes, the indices count the holes too (the order they give is the same).
    mutable std::uint32_t _ChildIndicesStaleFrom = 0;
    void MarkChildIndicesStale(std::size_t from) const {
        if (from < _ChildIndicesStaleFrom) _ChildIndicesStaleFrom = static_cast<std::uint32_t>(from);
    }
    std::uint32_t IndexInParent() const;
};

} // namespace Engine
