// Kinematic bodies: motion through the collision world.
#include "Engine/Physics/KinematicBody2D.h"

#include <algorithm>

#include "Engine/Physics/PhysicsWorld2D.h"

namespace Engine {

// Binds a kinematic body to the physics world, which does the actual moving and keeps the slide
// results. The body holds the settings that must outlive its stay in a world, its safe margin and
// its collision exceptions, and ConfigureWorldObject hands them over for the given id. Each move
// goes to the world by physics id, and the resulting position is then taken back. Outside a world,
// moves report no hit and setters only update the stored values.
KinematicBody2D::KinematicBody2D(std::string name)
    : CollisionObject2D(PhysicsObjectKind::KinematicBody, std::move(name)), _SafeMargin(PhysicsWorld2D::DefaultSafeMargin) {}

void KinematicBody2D::ConfigureWorldObject(PhysicsWorld2D& world, PhysicsObjectId id) {
    world.SetSafeMargin(id, _SafeMargin);
    // Exceptions are kept here so they hold again after the body leaves and re-enters.
    _ExceptionsPending = false;
    // An exception whose object is gone is skipped; one whose object has no id yet marks the list
    // as pending.
    for (const auto& other : _Exceptions)
        if (CollisionObject2D* o = other.Get(); o && !o->GetPhysicsId().IsNull())
            world.AddCollisionException(id, o->GetPhysicsId());
        else if (o)
            _ExceptionsPending = true;
}

bool KinematicBody2D::MoveAndCollide(Vector2 motion, KinematicCollision2D* collision, bool testOnly) {
    PhysicsWorld2D* world = GetWorld();
    if (!world) {
        if (collision) *collision = {};
        return false;
    }
    // Exceptions with bodies that were outside the world when they were made are added once
    // those bodies are in it.
    if (_ExceptionsPending) {
        // Cleared before the loop so that any exception still waiting sets it again and the next
        // call retries. The whole list is sent each time, including pairs added earlier.
        _ExceptionsPending = false;
        for (const auto& other : _Exceptions)
            if (CollisionObject2D* o = other.Get(); o && !o->GetPhysicsId().IsNull())
                world->AddCollisionException(GetPhysicsId(), o->GetPhysicsId());
            else if (o)
                _ExceptionsPending = true;
    }
    const bool hit = world->MoveAndCollide(GetPhysicsId(), motion, collision, testOnly);
    if (!testOnly) TakeWorldPosition();
    return hit;
}

bool KinematicBody2D::MoveAndSlide(float delta) {
    PhysicsWorld2D* world = GetWorld();
    if (!world) return false;
    // The returned velocity replaces the old one, so the next call starts from this result unless
    // the caller sets Velocity again.
    Velocity = world->MoveAndSlide(GetPhysicsId(), Velocity, delta);
    TakeWorldPosition();
    return world->GetSlideCollisionCount(GetPhysicsId()) > 0;
}

int KinematicBody2D::GetSlideCollisionCount() const {
    const PhysicsWorld2D* world = GetWorld();
    return world ? world->GetSlideCollisionCount(GetPhysicsId()) : 0;
}

KinematicCollision2D KinematicBody2D::GetSlideCollision(int index) const {
    const PhysicsWorld2D* world = GetWorld();
    return world ? world->GetSlideCollision(GetPhysicsId(), index) : KinematicCollision2D{};
}

void KinematicBody2D::SetSafeMargin(float margin) {
    // A margin of 0 or -1 becomes 0.001.
    _SafeMargin = std::max(0.001f, margin);
    if (PhysicsWorld2D* world = GetWorld()) world->SetSafeMargin(GetPhysicsId(), _SafeMargin);
}

void KinematicBody2D::AddCollisionExceptionWith(CollisionObject2D* other) {
    if (!other || other == this) return;
    if (std::find(_Exceptions.begin(), _Exceptions.end(), WeakRef<CollisionObject2D>(other)) == _Exceptions.end())
        _Exceptions.emplace_back(other);
    if (PhysicsWorld2D* world = GetWorld(); world && !other->GetPhysicsId().IsNull())
        world->AddCollisionException(GetPhysicsId(), other->GetPhysicsId());
    else
        _ExceptionsPending = true;
}

void KinematicBody2D::RemoveCollisionExceptionWith(CollisionObject2D* other) {
    if (!other) return;
    // Dropped from the list too, or the next ConfigureWorldObject would add it back.
    std::erase(_Exceptions, WeakRef<CollisionObject2D>(other));
    if (PhysicsWorld2D* world = GetWorld(); world && !other->GetPhysicsId().IsNull())
        world->RemoveCollisionException(GetPhysicsId(), other->GetPhysicsId());
}

void KinematicBody2D::ClearCollisionExceptions() {
    // A pending flag left set is harmless: the next MoveAndCollide clears it over an empty list.
    _Exceptions.clear();
    if (PhysicsWorld2D* world = GetWorld()) world->ClearCollisionExceptions(GetPhysicsId());
}

} // namespace Engine
