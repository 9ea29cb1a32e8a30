// One collision world per scene tree, stepped with the tree's physics ticks.
#include "Engine/Physics/PhysicsServer2D.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "Engine/Canvas/CanvasItem.h"
#include "Engine/Core/Node.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Physics/CollisionObject2D.h"

namespace Engine {

namespace {
// Runs first in every physics tick (lowest priority, whatever the pause) to open the step, and
// hands unhandled pointer events to picking.
class PhysicsStepNode : public Node {
public:
    explicit PhysicsStepNode(PhysicsServer2D* server) : Node("PhysicsServer2D"), _Server(server) {
        SetProcessMode(ProcessMode::Always);
        SetProcessPriority(INT_MIN);
        SetPhysicsProcess(true);
        SetProcessUnhandledInput(true);
    }

protected:
    void PhysicsProcess(double) override {
        // From here until EndStep, shape disabling and object destruction requested by other
        // nodes' tick code are queued in the world, not applied at once.
        if (PhysicsServer2D* server = _Server.Get()) server->GetWorld().BeginStep();
    }
    void UnhandledInput(InputEvent& event) override {
        if (_Server) _Server->HandlePointer(event);
    }

private:
    // Weak because the server's destructor only queues this node for freeing, so the node can
    // still get a tick or an event after the server is gone.
    WeakRef<PhysicsServer2D> _Server;
};

std::vector<std::unique_ptr<PhysicsServer2D>>& Servers() {
    // Holding the servers by pointer keeps their addresses fixed while the vector grows or
    // shrinks; the tick handler and callers of For keep raw pointers to them.
    static std::vector<std::unique_ptr<PhysicsServer2D>> servers;
    return servers;
}
} // namespace

PhysicsServer2D* PhysicsServer2D::For(SceneTree* tree) {
    if (!tree) return nullptr;
    auto& servers = Servers();
    PhysicsServer2D* found = nullptr;
    // Servers of trees that are gone go too; their nodes went with the tree.
    std::erase_if(servers, [&](const std::unique_ptr<PhysicsServer2D>& s) {
        if (s->_Tree.Get() == tree) found = s.get();
        return !s->_Tree.IsValid();
    });
    if (found) return found;
    // The constructor is private, which rules out std::make_unique here.
    servers.push_back(std::unique_ptr<PhysicsServer2D>(new PhysicsServer2D(tree)));
    return servers.back().get();
}

PhysicsServer2D::PhysicsServer2D(SceneTree* tree) : _Tree(tree) {
    // The sync has to come before EndStep, whose overlap search reads the transforms; the other
    // way round, areas would report on where parents stood a tick earlier.
    tree->PhysicsTicked.Connect(this, [this](double) {
        SyncTransforms();
        _World.EndStep();
    });
    if (Node* root = tree->GetRoot()) _Stepper = root->AddChild(new PhysicsStepNode(this));
}

PhysicsServer2D::~PhysicsServer2D() {
    if (Node* stepper = _Stepper.Get()) stepper->QueueFree();
}

void PhysicsServer2D::Register(CollisionObject2D* object) {
    const Node* parent = object->GetParent();
    // The 0 is a placeholder: for a new parent it is replaced below by a recycled or freshly
    // appended group index.
    auto [it, added] = _GroupOf.try_emplace(parent, 0);
    if (added) {
        if (!_FreeGroups.empty()) {
            it->second = _FreeGroups.back();
            _FreeGroups.pop_back();
        } else {
            it->second = _Groups.size();
            _Groups.emplace_back();
        }
        _Groups[it->second].parent = parent;
    }
    ParentGroup& group = _Groups[it->second];
    object->_GroupIndex = it->second;
    object->_RegistryIndex = group.members.size();
    group.members.push_back(object);
    object->_JoinedGroup = true;
    // A newcomer is listed here so that the next sync passes it the parent's transform even when
    // the parent stands still. This also makes the old transform left in a recycled group
    // harmless, since its first members are all newcomers.
    group.joined.push_back(object);
}

void PhysicsServer2D::Unregister(CollisionObject2D* object) {
    const std::size_t g = object->_GroupIndex, i = object->_RegistryIndex;
    if (g >= _Groups.size()) return;
    std::vector<CollisionObject2D*>& members = _Groups[g].members;
    // The recorded position must still hold this very object, so a second call for the same object
    // changes nothing.
    if (i >= members.size() || members[i] != object) return;
    if (object->_JoinedGroup) {
        object->_JoinedGroup = false;
        std::erase(_Groups[g].joined, object);
    }
    // The last member fills the gap, so removal needs no search or shifting: taking A out of {A,
    // B, C} gives {C, B}, and C's stored index goes from 2 to 0.
    members[i] = members.back();
    members[i]->_RegistryIndex = i;
    members.pop_back();
    if (members.empty()) {
        // Keeps the storage for the next parent (pooled shots come and go every frame).
        _GroupOf.erase(_Groups[g].parent);
        _Groups[g].parent = nullptr;
        _FreeGroups.push_back(g);
    }
}

void PhysicsServer2D::SyncTransforms() {
    for (ParentGroup& group : _Groups) {
        if (group.members.empty()) continue;
        const CanvasItem* item = CanvasItem::Of(group.parent);
        const Transform2D global = item ? item->GetGlobalTransform() : Transform2D{};
        // The comparison is exact, so the smallest change in the parent's transform reaches all
        // its members.
        const bool moved = global.x != group.global.x || global.y != group.global.y || global.origin != group.global.origin;
        // Unless the parent moved, only the members that joined since may not hold its transform.
        for (CollisionObject2D* object : moved ? group.members : group.joined)
            if (!object->IsTopLevel()) object->SyncParent(global);
        for (CollisionObject2D* object : group.joined) object->_JoinedGroup = false;
        group.joined.clear();
        group.global = global;
    }
}

void PhysicsServer2D::HandlePointer(InputEvent& event) {
    PointerEvent pointer;
    if (const auto* m = dynamic_cast<const InputEventMouseMotion*>(&event)) {
        pointer = {PointerEventKind::Motion, m->Position, 0, false};
    } else if (const auto* b = dynamic_cast<const InputEventMouseButton*>(&event)) {
        pointer = {PointerEventKind::Button, b->Position, b->ButtonIndex, b->Pressed};
    } else if (const auto* t = dynamic_cast<const InputEventScreenTouch*>(&event)) {
        pointer = {PointerEventKind::Touch, t->Position, t->Index, t->Pressed};
    } else {
        return;
    }
    if (_ScreenToWorld) pointer.position = _ScreenToWorld(pointer.position);
    // Saved and put back afterwards, so a pick handler that feeds in another event gets its own
    // event back when that inner call returns.
    InputEvent* const previous = _CurrentEvent;
    _CurrentEvent = &event;
    // Areas whose process mode keeps them running (while paused, for instance) are picked.
    _World.HandlePointerEvent(
        pointer,
        [this](PhysicsObjectId id) {
            // An owner that is gone comes back as null, the cast keeps it null, and the area is
            // then not picked.
            const auto* node = dynamic_cast<const Node*>(_World.GetOwner(id));
            return node && node->CanProcess();
        },
        [this](PhysicsObjectId id) {
            // What is drawn on top is picked first.
            const auto* item = dynamic_cast<const CanvasItem*>(_World.GetOwner(id));
            // Higher values come first, so an item at 5 precedes one at 0; ties go to pick
            // priority, then to the object created later.
            return item ? item->GetEffectiveZIndex() : 0;
        });
    _CurrentEvent = previous;
}

} // namespace Engine
