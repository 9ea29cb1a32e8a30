#include "Engine/Core/Node.h"

#include <algorithm>
#include <charconv>

#include "Engine/Core/BlockPool.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"

namespace Engine {

namespace {
// The stack the snapshots below share, one per thread. Plain data, so that it can still be told
// apart from a stack in use after the thread's objects were destroyed: a tree destroyed by a
// static object at exit still walks its nodes, and then each walk keeps its own copy.
struct SnapshotStack {
    Node** data;
    std::size_t size;
    std::size_t capacity;
    bool closed;
};
thread_local SnapshotStack t_Snapshots{};
struct SnapshotStackCloser {
    bool used = false;
    ~SnapshotStackCloser() {
        ::operator delete(t_Snapshots.data);
        t_Snapshots = {nullptr, 0, 0, true};
    }
};
thread_local SnapshotStackCloser t_SnapshotsCloser;

// A copy of a node's children for a walk whose handlers may change them, kept on one shared
// stack (walks nest as the tree is walked down), so a warm walk allocates nothing.
class ChildSnapshot {
public:
    explicit ChildSnapshot(const std::vector<Node*>& children) : _Size(children.size()) {
        SnapshotStack& s = t_Snapshots;
        if (s.closed) {
            _Own.assign(children.begin(), children.end());
            return;
        }
        t_SnapshotsCloser.used = true; // (touching it registers its destructor for this thread)
        _Base = s.size;
        if (s.size + _Size > s.capacity) {
            const std::size_t capacity = std::max<std::size_t>({64, s.capacity * 2, s.size + _Size});
            Node** bigger = static_cast<Node**>(::operator new(capacity * sizeof(Node*)));
            if (s.size) std::copy(s.data, s.data + s.size, bigger);
            ::operator delete(s.data);
            s.data = bigger;
            s.capacity = capacity;
        }
        std::copy(children.begin(), children.end(), s.data + s.size);
        s.size += _Size;
    }
    ~ChildSnapshot() {
        if (_Own.empty() && !t_Snapshots.closed) t_Snapshots.size = _Base;
    }
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    std::size_t size() const { return _Size; }
    // By index: a nested walk may grow the stack and move it.
    Node* operator[](std::size_t i) const { return _Own.empty() ? t_Snapshots.data[_Base + i] : _Own[i]; }

private:
    std::size_t _Base = 0;
    std::size_t _Size = 0;
    std::vector<Node*> _Own; // only once the thread's stack is gone
};
} // namespace

Node::Node(std::string name) : _Name(std::move(name)) {
    if (_Name.empty()) _Name = "Node";
}

template <class F>
void Node::ForEachInSubtree(Node* root, F&& visit) {
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        visit(n);
        for (Node* c : n->_Children)
            if (c) stack.push_back(c); // (holes skipped)
    }
}

Node::~Node() {
    _Freeing = true;
    // A node deleted with its entries still in a tree's lists (deleted while attached, or gone
    // before the lists next saw it leave) takes them with it.
    if (_ListedIn) _ListedIn->DropEntries(this);
    // Children: owned ones die with us, pooled ones are detached for their pool.
    std::vector<Node*> children;
    children.swap(_Children);
    _ChildHoles = 0;
    _ChildByName.clear();
    for (Node* child : children) {
        if (!child) continue; // (a hole left by a child taken out)
        child->_Parent = nullptr;
        if (!child->_Pooled) {
            delete child;
            continue;
        }
        child->RefreshEffectiveMode();
        // A pooled child of a node deleted while attached is cut off from the tree without
        // leaving it: the passes no longer reach it, as a walk of the tree would not.
        if (_Tree)
            ForEachInSubtree(child, [](Node* n) {
                if (n->_ListedIn) n->_ListedIn->DropEntries(n);
            });
    }
    if (_Parent && !_Parent->_Freeing) {
        // Deleted while still attached (not through Free): unlink quietly.
        auto& siblings = _Parent->_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        _Parent->MarkChildIndicesStale(0);
        _Parent->UnindexChildName(this);
    }
}

void Node::SetName(std::string name) {
    if (name.empty() || name == _Name) return;
    std::uint32_t stem = 0;
    if (_Parent && _Parent->ChildNameTaken(name, this)) {
        stem = static_cast<std::uint32_t>(name.size());
        _Parent->NumberName(name, stem, this);
    }
    if (_Parent) _Parent->UnindexChildName(this);
    _Name = std::move(name);
    _NameStem = stem;
    if (_Parent) _Parent->IndexChildName(this);
    Renamed.Emit();
}

int Node::GetIndex() const {
    if (!_Parent) return -1;
    const auto& s = _Parent->Children();
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Node::IndexChildName(Node* child) {
    if (_SpareNameEntries.empty()) {
        _ChildByName[child->_Name] = child;
        return;
    }
    auto entry = std::move(_SpareNameEntries.back());
    _SpareNameEntries.pop_back();
    entry.key() = child->_Name; // reuses the key's storage
    entry.mapped() = child;
    auto result = _ChildByName.insert(std::move(entry));
    if (!result.inserted) {
        result.position->second = child;
        _SpareNameEntries.push_back(std::move(result.node));
    }
}

void Node::UnindexChildName(const Node* child) {
    if (auto it = _ChildByName.find(child->_Name); it != _ChildByName.end() && it->second == child) {
        auto entry = _ChildByName.extract(it);
        // Spares for as many children as remain (at least 256): a crowd that left for good
        // (a mass kill) takes its entries with it, and the list's room follows.
        const std::size_t keep = std::max<std::size_t>(256, _ChildByName.size());
        if (_SpareNameEntries.size() < keep) _SpareNameEntries.push_back(std::move(entry));
        while (_SpareNameEntries.size() > keep) _SpareNameEntries.pop_back();
        if (_SpareNameEntries.capacity() > 2 * _SpareNameEntries.size() + 64) _SpareNameEntries.shrink_to_fit();
        if (_ChildByName.bucket_count() > 1024 && _ChildByName.size() * 8 < _ChildByName.bucket_count()) _ChildByName.rehash(0);
    }
}

bool Node::ChildNameTaken(const std::string& name, const Node* except) const {
    const auto it = _ChildByName.find(name);
    return it != _ChildByName.end() && it->second != except;
}

void Node::NumberName(std::string& name, std::size_t stem, const Node* except) const {
    // Numbered from 2 up; the counter per stem keeps each new name one look-up away.
    auto counter = _NextSuffix.find(std::string_view(name).substr(0, stem));
    if (counter == _NextSuffix.end()) counter = _NextSuffix.emplace(name.substr(0, stem), 2).first;
    int& next = counter->second;
    if (next < 2) next = 2;
    char digits[16];
    for (;; ++next) {
        const char* end = std::to_chars(digits, digits + sizeof digits, next).ptr;
        name.resize(stem);
        name.append(digits, std::size_t(end - digits));
        if (!ChildNameTaken(name, except)) {
            ++next;
            return;
        }
    }
}

bool Node::IsAncestorOf(const Node* node) const {
    for (const Node* p = node ? node->_Parent : nullptr; p; p = p->_Parent)
        if (p == this) return true;
    return false;
}

Node* Node::AddChild(std::unique_ptr<Node> child, int index) {
    Node* raw = child.get();
    if (!raw) return nullptr;
    if (AddChild(child.release(), index) == nullptr) {
        delete raw; // refused: the caller handed over ownership, so nothing must leak
        return nullptr;
    }
    return raw;
}

Node* Node::AddChild(Node* child, int index) {
    if (!child) {
        EngineLog::Error("Node", "AddChild: null child");
        return nullptr;
    }
    if (child->_Parent) {
        EngineLog::Error("Node", "AddChild: '" + child->_Name + "' already has a parent ('" + child->_Parent->_Name + "')");
        return nullptr;
    }
    if (child == this || child->IsAncestorOf(this)) {
        EngineLog::Error("Node", "AddChild: cannot add '" + child->_Name + "' to itself or to one of its descendants");
        return nullptr;
    }
    // A name still free is kept as it is (no copy: a pooled node coming back allocates nothing).
    // A taken one is numbered from the part of it that was given, in the child's own string.
    if (ChildNameTaken(child->_Name, child)) {
        const std::uint32_t stem = child->_NameStem ? child->_NameStem : static_cast<std::uint32_t>(child->_Name.size());
        NumberName(child->_Name, stem, child);
        child->_NameStem = stem;
    }
    child->_Parent = this;
    child->RefreshEffectiveMode();
    IndexChildName(child);
    if (index >= 0 && _ChildHoles) CloseChildHoles(); // an index counts the children, not the holes
    const bool append = index < 0 || index >= static_cast<int>(_Children.size());
    if (append) {
        child->_IndexInParent = static_cast<std::uint32_t>(_Children.size());
        if (_ChildIndicesStaleFrom == _Children.size()) ++_ChildIndicesStaleFrom;
        _Children.push_back(child);
    } else {
        _Children.insert(_Children.begin() + index, child);
        MarkChildIndicesStale(std::size_t(index));
    }
    if (_Tree) {
        // The child's subtree is merged into the process lists where its place says.
        _Tree->NoteEntered(child);
        child->PropagateEnterTree(_Tree);
        ChildEnteredTree.Emit(child);
        WeakRef<Node> ref(child);
        child->PropagateReady();
        if (!ref.IsValid()) return nullptr;
    }
    return child;
}

void Node::DetachChildAt(std::size_t index, bool notify) {
    Node* child = _Children[index];
    if (notify && _Tree) {
        // The process lists only drop the departed entries (no walk of the tree).
        ChildExitingTree.Emit(child);
        child->PropagateExitTree();
    }
    // The exit handlers may have moved things: look again, where the child was first. The child
    // leaves a hole, so no later sibling moves (nor needs renumbering); holes at the end go.
    if (!(index < _Children.size() && _Children[index] == child)) {
        const auto it = std::find(_Children.begin(), _Children.end(), child);
        index = static_cast<std::size_t>(it - _Children.begin());
    }
    if (index < _Children.size()) {
        _Children[index] = nullptr;
        ++_ChildHoles;
        while (!_Children.empty() && !_Children.back()) {
            _Children.pop_back();
            --_ChildHoles;
        }
        // Half holes: closed now, so a parent that only ever loses children stays small.
        if (_ChildHoles > 16 && std::size_t(_ChildHoles) * 2 > _Children.size()) CloseChildHoles();
        // And gives back the room of a crowd that has gone.
        if (_Children.capacity() > 256 && _Children.capacity() > 4 * _Children.size()) _Children.shrink_to_fit();
    }
    if (_ChildIndicesStaleFrom > _Children.size()) _ChildIndicesStaleFrom = static_cast<std::uint32_t>(_Children.size());
    UnindexChildName(child);
    child->_Parent = nullptr;
    child->RefreshEffectiveMode();
}

std::unique_ptr<Node> Node::RemoveChild(Node* child) {
    if (!child || child->_Parent != this) {
        EngineLog::Error("Node", "RemoveChild: not a child of '" + _Name + "'");
        return nullptr;
    }
    // Its index when the children were last numbered is exact before the first change, and can
    // only have moved down since by the children taken out before it (a pool handing back
    // many): look from there, then everywhere.
    std::size_t index = std::min<std::size_t>(child->_IndexInParent, _Children.size() - 1);
    while (index > 0 && _Children[index] != child) --index;
    if (_Children[index] != child)
        index = static_cast<std::size_t>(std::find(_Children.begin(), _Children.end(), child) - _Children.begin());
    DetachChildAt(index, true);
    if (child->_Pooled) return nullptr;
    return std::unique_ptr<Node>(child);
}

void Node::MoveChild(Node* child, int toIndex) {
    if (_ChildHoles) CloseChildHoles();
    const auto it = std::find(_Children.begin(), _Children.end(), child);
    if (it == _Children.end()) {
        EngineLog::Error("Node", "MoveChild: not a child of '" + _Name + "'");
        return;
    }
    const std::size_t from = static_cast<std::size_t>(it - _Children.begin());
    const std::size_t last = _Children.size() - 1;
    const std::size_t to = toIndex < 0 || toIndex > static_cast<int>(last) ? last : std::size_t(toIndex);
    if (to == from) return; // already there (a list sorted again in the same order)
    if (to > from)
        std::rotate(it, it + 1, _Children.begin() + std::ptrdiff_t(to) + 1);
    else
        std::rotate(_Children.begin() + std::ptrdiff_t(to), it, it + 1);
    MarkChildIndicesStale(std::min(from, to));
    // Its subtree leaves the process lists before the next pass and comes back at its new place.
    if (_Tree && !_Tree->_ListsDirty) {
        ForEachInSubtree(child, [tree = _Tree](Node* n) { tree->NoteRelisted(n); });
        _Tree->NoteEntered(child);
    }
}

bool Node::Reparent(Node* newParent, int index) {
    if (!newParent || newParent == this || IsAncestorOf(newParent)) {
        EngineLog::Error("Node", "Reparent: invalid new parent for '" + _Name + "'");
        return false;
    }
    if (_Parent) {
        const bool pooled = _Pooled;
        std::unique_ptr<Node> owned = _Parent->RemoveChild(this);
        (void)pooled;
        if (owned) return newParent->AddChild(std::move(owned), index) != nullptr;
    }
    return newParent->AddChild(this, index) != nullptr;
}

Node* Node::GetNode(std::string_view path, bool quiet) const {
    const Node* current = this;
    std::string_view rest = path;
    if (!rest.empty() && rest.front() == '/') {
        while (current->_Parent) current = current->_Parent;
        rest.remove_prefix(1);
        // "/root/..." names the root itself first.
        const auto slash = rest.find('/');
        const std::string_view first = rest.substr(0, slash);
        if (first != current->_Name) current = nullptr;
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    while (current && !rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            current = current->_Parent;
            continue;
        }
        const auto found = current->_ChildByName.find(std::string(part));
        current = found == current->_ChildByName.end() ? nullptr : found->second;
    }
    if (!current && !quiet) EngineLog::Warn("Node", "node not found: '" + std::string(path) + "' from '" + _Name + "'");
    return const_cast<Node*>(current);
}

Node* Node::FindChild(std::string_view name, bool recursive) const {
    if (const auto found = _ChildByName.find(std::string(name)); found != _ChildByName.end()) return found->second;
    if (recursive)
        for (Node* c : Children())
            if (Node* found = c->FindChild(name, true)) return found;
    return nullptr;
}

std::string Node::GetPath() const {
    if (!_Parent) return "/" + _Name;
    return _Parent->GetPath() + "/" + _Name;
}

void Node::AddToGroup(const std::string& group) {
    if (!IsInGroup(group)) _Groups.push_back(group);
}
void Node::RemoveFromGroup(const std::string& group) { std::erase(_Groups, group); }
bool Node::IsInGroup(const std::string& group) const {
    return std::find(_Groups.begin(), _Groups.end(), group) != _Groups.end();
}

void Node::QueueFree() {
    if (IsQueuedForDeletion() || _Freeing) return;
    MarkQueuedForDeletion();
    if (_Tree) {
        _Tree->QueueFreeNode(this);
    } else if (SceneTree* tree = SceneTree::Instance()) {
        tree->QueueFreeNode(this);
    } else {
        EngineLog::Warn("Node", "QueueFree of '" + _Name + "' with no tree: freeing at once");
        Free();
    }
}

void Node::Free() {
    if (_Freeing) return;
    if (_Parent) {
        Node* parent = _Parent;
        const auto it = std::find(parent->_Children.begin(), parent->_Children.end(), this);
        if (it != parent->_Children.end()) parent->DetachChildAt(static_cast<std::size_t>(it - parent->_Children.begin()), true);
    }
    if (_Tree && !_Parent) return; // the root is freed by its tree
    if (_Pooled) {
        // Pooled nodes are only detached; their pool decides when they die.
        ClearQueuedForDeletion();
        return;
    }
    delete this;
}

std::uint32_t Node::IndexInParent() const {
    if (_Parent && _Parent->_ChildIndicesStaleFrom < _Parent->_Children.size()) {
        const auto& siblings = _Parent->_Children;
        for (std::size_t i = _Parent->_ChildIndicesStaleFrom; i < siblings.size(); ++i)
            if (siblings[i]) siblings[i]->_IndexInParent = static_cast<std::uint32_t>(i);
        _Parent->_ChildIndicesStaleFrom = static_cast<std::uint32_t>(siblings.size());
    }
    return _IndexInParent;
}

void Node::CloseChildHoles() const {
    const auto first = std::find(_Children.begin(), _Children.end(), nullptr);
    MarkChildIndicesStale(static_cast<std::size_t>(first - _Children.begin()));
    _Children.erase(std::remove(first, _Children.end(), nullptr), _Children.end());
    _ChildHoles = 0;
    if (_ChildIndicesStaleFrom > _Children.size()) _ChildIndicesStaleFrom = static_cast<std::uint32_t>(_Children.size());
}

void Node::PropagateEnterTree(SceneTree* tree) {
    _Tree = tree;
    EnterTree();
    TreeEntered.Emit();
    // Children may be added or removed by the handlers: walk over a snapshot.
    const ChildSnapshot children(Children());
    for (std::size_t i = 0; i < children.size(); ++i) {
        Node* c = children[i];
        if (c->_Parent == this && !c->_Tree) c->PropagateEnterTree(tree);
    }
}

void Node::PropagateReady() {
    const ChildSnapshot children(Children());
    for (std::size_t i = 0; i < children.size(); ++i) {
        Node* c = children[i];
        if (c->_Parent == this && c->_Tree) c->PropagateReady();
    }
    if (!_ReadyDone && _Tree) {
        _ReadyDone = true;
        Ready();
        ReadySignal.Emit();
    }
}

void Node::PropagateExitTree() {
    const ChildSnapshot children(Children());
    for (std::size_t i = children.size(); i-- > 0;) {
        Node* c = children[i];
        if (c->_Parent == this && c->_Tree) c->PropagateExitTree();
    }
    TreeExiting.Emit();
    ExitTree();
    if (_Tree) _Tree->NoteDeparted(this);
    _Tree = nullptr;
    TreeExited.Emit();
}

void Node::SetProcess(bool enabled) {
    if (_ProcessEnabled == enabled) return;
    _ProcessEnabled = enabled;
    if (_Tree) _Tree->NoteProcessingChanged(this, false);
}

void Node::SetProcessIdle(bool idle) {
    if (_ProcessIdle == idle) return;
    _ProcessIdle = idle;
    if (_ListedIn) _ListedIn->UpdateEntryIdle(this);
}

void Node::SetPhysicsProcess(bool enabled) {
    if (_PhysicsEnabled == enabled) return;
    _PhysicsEnabled = enabled;
    if (_Tree) _Tree->NoteProcessingChanged(this, true);
}

void Node::SetProcessPriority(int priority) {
    if (_ProcessPriority == priority) return;
    _ProcessPriority = priority;
    // Its entries go before the next pass, and it alone comes back at its new place.
    if (_Tree && !_Tree->_ListsDirty) {
        _Tree->NoteRelisted(this);
        _Tree->NoteArrivedAlone(this);
    }
}

void Node::SetProcessMode(ProcessMode mode) {
    if (_ProcessMode == mode) return;
    _ProcessMode = mode;
    RefreshEffectiveMode();
}

void Node::RefreshEffectiveMode() {
    // Down the subtree while the resolved mode changes; a child with a mode of its own stops it.
    std::vector<Node*> stack;
    Node* n = this;
    for (;;) {
        ProcessMode m = n->_ProcessMode;
        if (m == ProcessMode::Inherit) m = n->_Parent ? n->_Parent->_EffectiveMode : ProcessMode::Pausable;
        if (m != n->_EffectiveMode) {
            n->_EffectiveMode = m;
            if (n->_ListedIn) n->_ListedIn->UpdateEntryMode(n);
            for (Node* c : n->_Children)
                if (c && c->_ProcessMode == ProcessMode::Inherit) stack.push_back(c);
        }
        if (stack.empty()) return;
        n = stack.back();
        stack.pop_back();
    }
}

bool Node::CanProcess() const {
    if (!_Tree) return false;
    switch (_EffectiveMode) {
        case ProcessMode::Always: return true;
        case ProcessMode::Disabled: return false;
        case ProcessMode::WhenPaused: return _Tree->IsPaused();
        default: return !_Tree->IsPaused();
    }
}

bool Node::SetProperty(std::string_view name, const Variant& value) {
    if (name == "name") {
        if (const auto* s = std::get_if<std::string>(&value)) SetName(*s);
        return true;
    }
    return false;
}

Variant Node::GetProperty(std::string_view name) const {
    if (name == "name") return _Name;
    return {};
}

Variant Node::GetMeta(const std::string& key, Variant fallback) const {
    const auto it = _Meta.find(key);
    return it == _Meta.end() ? fallback : it->second;
}

std::shared_ptr<Tween> Node::CreateTween() {
    auto tween = std::allocate_shared<Tween>(PoolAllocator<Tween>());
    tween->BindNode(this);
    if (SceneTree* tree = _Tree ? _Tree : SceneTree::Instance()) tree->RegisterTween(tween);
    return tween;
}

} // namespace Engine
