// Base of the physics nodes (static bodies, kinematic bodies, areas): one object of the tree's
// collision world (PhysicsServer2D) while the node is in the tree, made of the shapes of its
// CollisionShape2D children, with a 32-bit collision layer and mask numbered 1..32.
// Its own transform changes reach the world at once; moves of plain 2D ancestors are picked up
// before the end of every physics step (PhysicsServer2D::SyncTransforms), so a body under a
// moving plain node is found where it was at the last step by motions of the next tick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Physics/PhysicsTypes2D.h"

namespace Engine {

class CollisionShape2D;
class PhysicsServer2D;
class PhysicsWorld2D;

class CollisionObject2D : public Node2D {
public:
    ~CollisionObject2D() override;

    // ---- layers and masks ----
    void SetCollisionLayer(std::uint32_t layer);
    std::uint32_t GetCollisionLayer() const { return _Layer; }
    void SetCollisionMask(std::uint32_t mask);
    std::uint32_t GetCollisionMask() const { return _Mask; }
    void SetCollisionLayerValue(int number, bool on);
    bool GetCollisionLayerValue(int number) const;
    void SetCollisionMaskValue(int number, bool on);
    bool GetCollisionMaskValue(int number) const;

    // ---- the world ----
    PhysicsObjectKind GetKind() const { return _Kind; }
    // Null handle and no world outside the tree.
    PhysicsObjectId GetPhysicsId() const { return _Id; }
    PhysicsWorld2D* GetWorld() const { return _World; }
    // The node behind a world handle, or null.
    static CollisionObject2D* FromId(PhysicsWorld2D& world, PhysicsObjectId id);
    // The node behind an owner and user data as results and reports carry them, or null.
    static CollisionObject2D* FromUserData(Object* owner, void* userData);

protected:
    CollisionObject2D(PhysicsObjectKind kind, std::string name);
    void EnterTree() override;
    void ExitTree() override;
    // The world object was just made: push the kind's own settings.
    virtual void ConfigureWorldObject(PhysicsWorld2D&, PhysicsObjectId) {}
    // After the world moved the body (kinematic motion): follow it without pushing back.
    void TakeWorldPosition();
    // Whether the node's own position is its global one as the world holds it: a top-level
    // node, or one whose parent was untransformed when last looked at (the parent is looked at
    // again at every physics step's end, as TakeWorldPosition relies on).
    bool PositionIsGlobal() const { return _ParentIsIdentity || IsTopLevel(); }
    void TransformChanged() override;

private:
    friend class CollisionShape2D;
    friend class PhysicsServer2D;
    // Takes the parent's global transform as of this step; passes the node's own global
    // transform to the world when it changed (a 2D ancestor moved).
    void SyncParent(const Transform2D& parentGlobal);
    Transform2D GlobalFromParent() const { return IsTopLevel() ? GetTransform() : _ParentGlobal * GetTransform(); }

    // Set while in the tree; the server outlives every node of its tree.
    PhysicsServer2D* _Server = nullptr;
    std::size_t _GroupIndex = 0;    // the server's group of this node's parent
    std::size_t _RegistryIndex = 0; // place in that group
    bool _JoinedGroup = false;      // joined it since the group's last sync
    PhysicsObjectKind _Kind;
    std::uint32_t _Layer = 1;
    std::uint32_t _Mask = 1;
    // The parent item's global transform when last looked at: reading it afresh on every move
    // (a walk up the tree) would cost more than the move.
    Transform2D _ParentGlobal;
    void SetParentGlobal(const Transform2D& parentGlobal) {
        _ParentGlobal = parentGlobal;
        _ParentIsIdentity = parentGlobal.x == Vector2{1.0f, 0.0f} && parentGlobal.y == Vector2{0.0f, 1.0f} &&
                            parentGlobal.origin == Vector2{};
    }
    // What every motion reads, last, beside the kinds' own fields (a crowd of bodies moves each
    // tick, so each body's motion should touch as few cache lines as it can).
    PhysicsWorld2D* _World = nullptr;
    PhysicsObjectId _Id{};
    bool _FollowingWorld = false;
    bool _ParentIsIdentity = true; // (most bodies sit under an untransformed world node)
};

} // namespace Engine
