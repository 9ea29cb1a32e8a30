// A shape of the physics node it is a direct child of: a Shape2D with its own position,
// rotation and scale relative to that node. Disabling it (or changing its size) is seen by
// the world at once outside a physics step and at the end of the step inside one.
#pragma once

#include <string>

#include "Engine/Core/Node.h"
#include "Engine/Physics/Shape2D.h"

namespace Engine {

class CollisionObject2D;

class CollisionShape2D : public Node {
public:
    explicit CollisionShape2D(Shape2D shape = {}, std::string name = "CollisionShape2D");
    ~CollisionShape2D() override;

    void SetShape(const Shape2D& shape);
    const Shape2D& GetShape() const { return _Shape; }
    void SetDisabled(bool disabled);
    bool IsDisabled() const { return _Disabled; }

    void SetPosition(Vector2 position);
    Vector2 GetPosition() const { return _Position; }
    void SetRotation(float radians);
    float GetRotation() const { return _Rotation; }
    void SetScale(Vector2 scale);
    Vector2 GetScale() const { return _Scale; }
    Transform2D GetTransform() const { return Transform2D::FromParts(_Position, _Rotation, _Scale); }

protected:
    void EnterTree() override;
    void ExitTree() override;

private:
    friend class CollisionObject2D;
    void Attach();
    void Detach();
    void PushTransform();

    Shape2D _Shape;
    bool _Disabled = false;
    Vector2 _Position{};
    float _Rotation = 0.0f;
    Vector2 _Scale{1.0f, 1.0f};
    WeakRef<CollisionObject2D> _Owner;
    int _ShapeId = -1;
};

} // namespace Engine
