// Base of the physics nodes (static bodies, kinematic bodies, areas): one object of the tree's
// collision world (PhysicsServer2D) while the node is in the tree, made of the shapes of its
// CollisionShape2D children, with a 32-bit collision layer and mask numbered 1..32.
// The node carries its own position, rotation and scale; its global transform is that of the
// nearest physics-node ancestor times its own, and every change is passed to the world at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Node.h"
#include "Engine/Physics/PhysicsTypes2D.h"

namespace Engine {

class CollisionShape2D;
class PhysicsServer2D;
class PhysicsWorld2D;

class CollisionObject2D : public Node {
public:
    ~CollisionObject2D() override;

    // ---- transform ----
    void SetPosition(Vector2 position);
    Vector2 GetPosition() const { return _Position; }
    void SetRotation(float radians);
    float GetRotation() const { return _Rotation; }
    void SetScale(Vector2 scale);
    Vector2 GetScale() const { return _Scale; }
    Transform2D GetTransform() const { return Transform2D::FromParts(_Position, _Rotation, _Scale); }
    Transform2D GetGlobalTransform() const;
    Vector2 GetGlobalPosition() const { return GetGlobalTransform().origin; }
    void SetGlobalPosition(Vector2 position);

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
    PhysicsWorld2D* GetWorld() const;
    // The node behind a world handle, or null.
    static CollisionObject2D* FromId(PhysicsWorld2D& world, PhysicsObjectId id);

protected:
    CollisionObject2D(PhysicsObjectKind kind, std::string name);
    void EnterTree() override;
    void ExitTree() override;
    // The world object was just made: push the kind's own settings.
    virtual void ConfigureWorldObject(PhysicsWorld2D&, PhysicsObjectId) {}
    // After the world moved the body (kinematic motion): follow it without pushing back.
    void TakeWorldPosition();

private:
    friend class CollisionShape2D;
    void TransformChanged();
    static void PropagateToDescendants(Node* node);

    PhysicsObjectKind _Kind;
    PhysicsObjectId _Id{};
    WeakRef<PhysicsServer2D> _Server;
    Vector2 _Position{};
    float _Rotation = 0.0f;
    Vector2 _Scale{1.0f, 1.0f};
    std::uint32_t _Layer = 1;
    std::uint32_t _Mask = 1;
};

} // namespace Engine
