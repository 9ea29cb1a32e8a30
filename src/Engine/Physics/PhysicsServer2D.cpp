// One collision world per scene tree, stepped with the tree's physics ticks.
#include "Engine/Physics/PhysicsServer2D.h"

#include <array>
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
        if (PhysicsServer2D* server = _Server.Get()) server->GetWorld().BeginStep();
    }
    void UnhandledInput(InputEvent& event) override {
        if (_Server) _Server->HandlePointer(event);
    }

private:
    WeakRef<PhysicsServer2D> _Server;
};

std::vector<std::unique_ptr<PhysicsServer2D>>& Servers() {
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
    servers.push_back(std::unique_ptr<PhysicsServer2D>(new PhysicsServer2D(tree)));
    return servers.back().get();
}

PhysicsServer2D::PhysicsServer2D(SceneTree* tree) : _Tree(tree) {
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
    object->_RegistryIndex = _Objects.size();
    _Objects.push_back(object);
}

void PhysicsServer2D::Unregister(CollisionObject2D* object) {
    const std::size_t i = object->_RegistryIndex;
    if (i >= _Objects.size() || _Objects[i] != object) return;
    _Objects[i] = _Objects.back();
    _Objects[i]->_RegistryIndex = i;
    _Objects.pop_back();
}

void PhysicsServer2D::SyncTransforms() {
    // Most physics nodes share a few parents (the game world, a carriage): each parent's
    // global transform is read once per sync through a small cache.
    struct Entry {
        const Node* parent = nullptr;
        Transform2D global;
    };
    std::array<Entry, 16> cache{};
    for (CollisionObject2D* object : _Objects) {
        if (object->IsTopLevel()) continue;
        const Node* parent = object->GetParent();
        Entry& e = cache[(reinterpret_cast<std::uintptr_t>(parent) >> 4) % cache.size()];
        if (e.parent != parent) {
            const auto* item = dynamic_cast<const CanvasItem*>(parent);
            e = {parent, item ? item->GetGlobalTransform() : Transform2D{}};
        }
        object->SyncParent(e.global);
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
    InputEvent* const previous = _CurrentEvent;
    _CurrentEvent = &event;
    // Areas whose process mode keeps them running (while paused, for instance) are picked.
    _World.HandlePointerEvent(
        pointer,
        [this](PhysicsObjectId id) {
            const auto* node = dynamic_cast<const Node*>(_World.GetOwner(id));
            return node && node->CanProcess();
        },
        [this](PhysicsObjectId id) {
            // What is drawn on top is picked first.
            const auto* item = dynamic_cast<const CanvasItem*>(_World.GetOwner(id));
            return item ? item->GetEffectiveZIndex() : 0;
        });
    _CurrentEvent = previous;
}

} // namespace Engine
