// A body moved by its own code (creatures, shots): MoveAndCollide stops at the first body in
// its mask, MoveAndSlide slides along what it touches. Both keep a safe margin from what they
// touch and move the node with them.
#pragma once

#include <vector>

#include "Engine/Physics/CollisionObject2D.h"

namespace Engine {

class KinematicBody2D : public CollisionObject2D {
public:
    explicit KinematicBody2D(std::string name = "KinematicBody2D");

    // Whether it touched a body; `collision` (optional) tells which, where and how far it got.
    // `testOnly` reports without moving. Outside the tree nothing moves and false comes back.
    bool MoveAndCollide(Vector2 motion, KinematicCollision2D* collision = nullptr, bool testOnly = false);
    // Moves by Velocity x delta, sliding; Velocity loses the parts into what it touched.
    // Returns whether it touched anything.
    bool MoveAndSlide(float delta);
    int GetSlideCollisionCount() const;
    KinematicCollision2D GetSlideCollision(int index) const;

    Vector2 Velocity{};

    void SetSafeMargin(float margin);
    float GetSafeMargin() const { return _SafeMargin; }
    // Bodies that this one passes through (a dead creature in a bullet's way). An exception
    // holds while both bodies stay in the world (one with a body not yet in it starts to hold
    // when that body enters); when this body enters the world again it takes its exceptions up
    // again. A body that left and came back meanwhile (a creature leased anew) is not passed
    // through until then: the world knows it as a new body.
    void AddCollisionExceptionWith(CollisionObject2D* other);
    void RemoveCollisionExceptionWith(CollisionObject2D* other);
    void ClearCollisionExceptions();

protected:
    void ConfigureWorldObject(PhysicsWorld2D& world, PhysicsObjectId id) override;

private:
    // Some exception names a body not in the world yet: look again at the next motion.
    bool _ExceptionsPending = false;
    float _SafeMargin;
    std::vector<WeakRef<CollisionObject2D>> _Exceptions;
};

} // namespace Engine
