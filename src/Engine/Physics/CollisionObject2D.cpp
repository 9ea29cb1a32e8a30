// Physics nodes: their world object, transform and layers.
#include "Engine/Physics/CollisionObject2D.h"

#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Physics/PhysicsServer2D.h"

namespace Engine {

namespace {
const CollisionObject2D* PhysicsAncestor(const Node* node) {
    for (const Node* n = node->GetParent(); n; n = n->GetParent())
        if (const auto* o = dynamic_cast<const CollisionObject2D*>(n)) return o;
    return nullptr;
}
} // namespace

CollisionObject2D::CollisionObject2D(PhysicsObjectKind kind, std::string name) : Node(std::move(name)), _Kind(kind) {}

CollisionObject2D::~CollisionObject2D() {
    if (PhysicsWorld2D* world = GetWorld()) world->DestroyObject(_Id);
    // Deleted without leaving the tree: the shapes die after this part of us, so they must
    // not reach back into it.
    for (Node* child : GetChildren())
        if (auto* shape = dynamic_cast<CollisionShape2D*>(child)) {
            shape->_Owner.Reset();
            shape->_ShapeId = -1;
        }
}

PhysicsWorld2D* CollisionObject2D::GetWorld() const {
    PhysicsServer2D* server = _Server.Get();
    return (server && !_Id.IsNull()) ? &server->GetWorld() : nullptr;
}

CollisionObject2D* CollisionObject2D::FromId(PhysicsWorld2D& world, PhysicsObjectId id) {
    return dynamic_cast<CollisionObject2D*>(world.GetOwner(id));
}

void CollisionObject2D::EnterTree() {
    PhysicsServer2D* server = PhysicsServer2D::For(GetTree());
    if (!server) return;
    _Server = server;
    PhysicsWorld2D& world = server->GetWorld();
    _Id = world.CreateObject(_Kind, this);
    world.SetCollisionLayer(_Id, _Layer);
    world.SetCollisionMask(_Id, _Mask);
    world.SetTransform(_Id, GetGlobalTransform());
    ConfigureWorldObject(world, _Id);
}

void CollisionObject2D::ExitTree() {
    if (PhysicsWorld2D* world = GetWorld()) world->DestroyObject(_Id);
    _Id = {};
    _Server.Reset();
}

Transform2D CollisionObject2D::GetGlobalTransform() const {
    const CollisionObject2D* parent = PhysicsAncestor(this);
    return parent ? parent->GetGlobalTransform() * GetTransform() : GetTransform();
}

void CollisionObject2D::SetGlobalPosition(Vector2 position) {
    const CollisionObject2D* parent = PhysicsAncestor(this);
    SetPosition(parent ? parent->GetGlobalTransform().XformInv(position) : position);
}

void CollisionObject2D::SetPosition(Vector2 position) {
    if (_Position == position) return;
    _Position = position;
    TransformChanged();
}

void CollisionObject2D::SetRotation(float radians) {
    if (_Rotation == radians) return;
    _Rotation = radians;
    TransformChanged();
}

void CollisionObject2D::SetScale(Vector2 scale) {
    if (_Scale == scale) return;
    _Scale = scale;
    TransformChanged();
}

void CollisionObject2D::TransformChanged() {
    if (PhysicsWorld2D* world = GetWorld()) world->SetTransform(_Id, GetGlobalTransform());
    PropagateToDescendants(this);
}

void CollisionObject2D::PropagateToDescendants(Node* node) {
    for (Node* child : node->GetChildren()) {
        if (auto* o = dynamic_cast<CollisionObject2D*>(child)) {
            o->TransformChanged(); // goes on below it
            continue;
        }
        PropagateToDescendants(child);
    }
}

void CollisionObject2D::TakeWorldPosition() {
    PhysicsWorld2D* world = GetWorld();
    if (!world) return;
    const Vector2 global = world->GetTransform(_Id).origin;
    const CollisionObject2D* parent = PhysicsAncestor(this);
    _Position = parent ? parent->GetGlobalTransform().XformInv(global) : global;
    PropagateToDescendants(this);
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
