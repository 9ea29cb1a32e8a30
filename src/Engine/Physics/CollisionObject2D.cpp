// Physics nodes: their world object, transform and layers.
#include "Engine/Physics/CollisionObject2D.h"

#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Physics/PhysicsServer2D.h"

namespace Engine {

CollisionObject2D::CollisionObject2D(PhysicsObjectKind kind, std::string name) : Node2D(std::move(name)), _Kind(kind) {}

CollisionObject2D::~CollisionObject2D() {
    if (_Server) _Server->Unregister(this);
    if (_World) {
        // Deleted without leaving the tree: the exits reported now must not name a half-gone node.
        _World->ClearOwner(_Id);
        _World->DestroyObject(_Id);
    }
    // Deleted without leaving the tree: the shapes die after this part of us, so they must
    // not reach back into it.
    for (Node* child : GetChildren())
        if (auto* shape = dynamic_cast<CollisionShape2D*>(child)) {
            shape->_Owner.Reset();
            shape->_ShapeId = -1;
        }
}

CollisionObject2D* CollisionObject2D::FromId(PhysicsWorld2D& world, PhysicsObjectId id) {
    return FromUserData(world.GetOwner(id), world.GetUserData(id));
}

CollisionObject2D* CollisionObject2D::FromUserData(Object* owner, void* userData) {
    // Only a node's own object carries the node as its user data and as its owner; anything
    // else in the world (a test's or a tool's raw object) names no node.
    auto* node = static_cast<CollisionObject2D*>(userData);
    return node && static_cast<Object*>(node) == owner ? node : nullptr;
}

void CollisionObject2D::EnterTree() {
    PhysicsServer2D* server = PhysicsServer2D::For(GetTree());
    if (!server) return;
    _Server = server;
    PhysicsWorld2D& world = server->GetWorld();
    _World = &world;
    _Id = world.CreateObject(_Kind, this, true); // (destroyed on leaving, and by the destructor)
    world.SetUserData(_Id, this);
    server->Register(this);
    world.SetCollisionLayer(_Id, _Layer);
    world.SetCollisionMask(_Id, _Mask);
    const CanvasItem* parent = GetParentItem();
    SetParentGlobal(parent ? parent->GetGlobalTransform() : Transform2D{});
    world.SetTransform(_Id, GlobalFromParent());
    ConfigureWorldObject(world, _Id);
}

void CollisionObject2D::ExitTree() {
    if (_Server) _Server->Unregister(this);
    if (_World) _World->DestroyObject(_Id);
    _Id = {};
    _Server = nullptr;
    _World = nullptr;
}

void CollisionObject2D::TransformChanged() {
    // Physics nodes below this one catch up at the next sync (before the step ends): a walk of
    // the subtree on every move would cost more than every body's own motion.
    if (!_FollowingWorld && _World) _World->SetTransform(_Id, GlobalFromParent());
}

void CollisionObject2D::SyncParent(const Transform2D& parentGlobal) {
    const Transform2D& old = _ParentGlobal;
    if (old.x == parentGlobal.x && old.y == parentGlobal.y && old.origin == parentGlobal.origin) return;
    SetParentGlobal(parentGlobal);
    if (_World) _World->SetTransform(_Id, GlobalFromParent());
}

void CollisionObject2D::TakeWorldPosition() {
    if (!_World) return;
    const Vector2 global = _World->GetTransform(_Id).origin;
    _FollowingWorld = true;
    SetPosition(_ParentIsIdentity || IsTopLevel() ? global : _ParentGlobal.XformInv(global));
    _FollowingWorld = false;
}

void CollisionObject2D::SetCollisionLayer(std::uint32_t layer) {
    _Layer = layer;
    if (PhysicsWorld2D* world = GetWorld()) world->SetCollisionLayer(_Id, layer);
}

void CollisionObject2D::SetCollisionMask(std::uint32_t mask) {
    _Mask = mask;
    if (PhysicsWorld2D* world = GetWorld()) world->SetCollisionMask(_Id, mask);
}

void CollisionObject2D::SetCollisionLayerValue(int number, bool on) {
    if (const std::uint32_t bit = CollisionLayerBit(number)) SetCollisionLayer(on ? (_Layer | bit) : (_Layer & ~bit));
}

bool CollisionObject2D::GetCollisionLayerValue(int number) const { return (_Layer & CollisionLayerBit(number)) != 0; }

void CollisionObject2D::SetCollisionMaskValue(int number, bool on) {
    if (const std::uint32_t bit = CollisionLayerBit(number)) SetCollisionMask(on ? (_Mask | bit) : (_Mask & ~bit));
}

bool CollisionObject2D::GetCollisionMaskValue(int number) const { return (_Mask & CollisionLayerBit(number)) != 0; }

} // namespace Engine
