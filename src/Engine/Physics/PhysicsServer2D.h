// The collision world of one scene tree and its link to the tree's frame: a PhysicsWorld2D
// created on first use, stepped at the fixed physics rate (BeginStep at the front of every
// physics tick, EndStep on the tree's PhysicsTicked with the nodes' transforms synced first),
// and pointer picking fed from the pointer
// events that the interface and the nodes' own input handlers left unhandled. The physics
// nodes (CollisionObject2D and its kinds) find it through For().
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Engine/Core/InputEvent.h"
#include "Engine/Core/Object.h"
#include "Engine/Physics/PhysicsWorld2D.h"

namespace Engine {

class CollisionObject2D;
class Node;
class SceneTree;

class PhysicsServer2D : public Object {
public:
    // The tree's server, made on first use; null for no tree. It outlives the tree's nodes.
    static PhysicsServer2D* For(SceneTree* tree);

    PhysicsWorld2D& GetWorld() { return _World; }

    // Picking is on by default; phones switch it off.
    void SetPickingEnabled(bool on) { _World.SetPickingEnabled(on); }
    bool IsPickingEnabled() const { return _World.IsPickingEnabled(); }
    // Pointer positions arrive in window pixels; the camera turns them into world points.
    void SetScreenToWorld(std::function<Vector2(Vector2)> convert) { _ScreenToWorld = std::move(convert); }
    // Feeds one pointer event to picking (the tree does this for unhandled events).
    void HandlePointer(InputEvent& event);
    // The engine event being picked, for the areas' input signal.
    InputEvent* GetCurrentPointerEvent() const { return _CurrentEvent; }

    // Passes the global transforms of physics nodes whose 2D ancestors moved. Run before the
    // end of every physics step.
    void SyncTransforms();

    ~PhysicsServer2D() override;

private:
    friend class CollisionObject2D;
    void Register(CollisionObject2D* object);
    void Unregister(CollisionObject2D* object);

    explicit PhysicsServer2D(SceneTree* tree);

    PhysicsWorld2D _World;
    WeakRef<SceneTree> _Tree;
    WeakRef<Node> _Stepper;
    std::function<Vector2(Vector2)> _ScreenToWorld;
    InputEvent* _CurrentEvent = nullptr;
    // The physics nodes in the tree, by parent: a sync reads each parent's global transform once
    // and passes through its children only when it changed; otherwise only the children that
    // entered since the last sync are looked at.
    struct ParentGroup {
        const Node* parent = nullptr;
        Transform2D global;
        std::vector<CollisionObject2D*> members;
        std::vector<CollisionObject2D*> joined; // members that joined since the last sync
    };
    std::vector<ParentGroup> _Groups;
    std::vector<std::size_t> _FreeGroups;
    std::unordered_map<const Node*, std::size_t> _GroupOf;
};

} // namespace Engine
