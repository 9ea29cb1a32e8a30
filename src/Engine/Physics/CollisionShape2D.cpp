// Shapes of physics nodes.
#include "Engine/Physics/CollisionShape2D.h"

#include "Engine/Physics/CollisionObject2D.h"
#include "Engine/Physics/PhysicsWorld2D.h"

namespace Engine {

// Only stores the shape; the world gets it in Attach, once the node enters the tree under a
// physics node.
CollisionShape2D::CollisionShape2D(Shape2D shape, std::string name) : Node2D(std::move(name)), _Shape(shape) {}

// Does nothing if ExitTree already detached, or if the owner's destructor cleared _Owner and
// _ShapeId first.
CollisionShape2D::~CollisionShape2D() { Detach(); }

void CollisionShape2D::EnterTree() { Attach(); }
void CollisionShape2D::ExitTree() { Detach(); }

void CollisionShape2D::Attach() {
    auto* owner = dynamic_cast<CollisionObject2D*>(GetParent());
    // Under any other parent, or one that has no world yet, the node stays unattached: _ShapeId
    // remains -1 and the setters change only its own fields.
    if (!owner) return;
    PhysicsWorld2D* world = owner->GetWorld();
    if (!world) return;
    _Owner = owner;
    _ShapeId = world->AddShape(owner->GetPhysicsId(), _Shape, GetTransform(), _Disabled);
}

void CollisionShape2D::Detach() {
    CollisionObject2D* owner = _Owner.Get();
    // An owner that left the tree first has a null world and has already destroyed its object, so
    // no shape is left to remove.
    if (owner && _ShapeId >= 0)
        if (PhysicsWorld2D* world = owner->GetWorld()) world->RemoveShape(owner->GetPhysicsId(), _ShapeId);
    _Owner.Reset();
    _ShapeId = -1;
}

void CollisionShape2D::SetShape(const Shape2D& shape) {
    _Shape = shape;
    if (CollisionObject2D* owner = _Owner.Get(); owner && _ShapeId >= 0)
        if (PhysicsWorld2D* world = owner->GetWorld()) world->SetShape(owner->GetPhysicsId(), _ShapeId, shape);
}

void CollisionShape2D::SetDisabled(bool disabled) {
    // Kept even while unattached, because Attach passes it to AddShape.
    _Disabled = disabled;
    if (CollisionObject2D* owner = _Owner.Get(); owner && _ShapeId >= 0)
        if (PhysicsWorld2D* world = owner->GetWorld()) world->SetShapeDisabled(owner->GetPhysicsId(), _ShapeId, disabled);
}

void CollisionShape2D::TransformChanged() {
    if (CollisionObject2D* owner = _Owner.Get(); owner && _ShapeId >= 0)
        if (PhysicsWorld2D* world = owner->GetWorld()) world->SetShapeTransform(owner->GetPhysicsId(), _ShapeId, GetTransform());
}

} // namespace Engine
