// A shape of the physics node it is a direct child of: a Shape2D placed by this node's own
// position, rotation and scale relative to that node. Disabling it (or changing its size) is seen by
// the world at once outside a physics step and at the end of the step inside one.
#pragma once

#include <string>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Physics/Shape2D.h"

namespace Engine {

class CollisionObject2D;

class CollisionShape2D : public Node2D {
public:
    explicit CollisionShape2D(Shape2D shape = {}, std::string name = "CollisionShape2D");
    ~CollisionShape2D() override;

    void SetShape(const Shape2D& shape);
    const Shape2D& GetShape() const { return _Shape; }
    void SetDisabled(bool disabled);
    bool IsDisabled() const { return _Disabled; }

protected:
    void EnterTree() override;
    void ExitTree() override;
    void TransformChanged() override;

private:
    friend class CollisionObject2D;
    void Attach();
    void Detach();

    Shape2D _Shape;
    bool _Disabled = false;
    WeakRef<CollisionObject2D> _Owner;
    int _ShapeId = -1;
};

} // namespace Engine
