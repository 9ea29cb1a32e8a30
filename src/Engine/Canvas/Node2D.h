// A canvas item with a position, rotation and scale (no skew). Global values are in its
// canvas layer's coordinates and can be read and set.
// Properties: "position", "rotation" (radians), "rotation_degrees", "scale",
// "global_position", and their parts ("position:y", "scale:x").
#pragma once

#include "Engine/Canvas/CanvasItem.h"

namespace Engine {

class Node2D : public CanvasItem {
public:
    explicit Node2D(std::string name = {});
    ~Node2D() override;

    void SetPosition(Vector2 p) { _Position = p; TransformChanged(); }
    Vector2 GetPosition() const { return _Position; }
    void SetRotation(float radians) {
        _Rotation = radians;
        _AxesStale = true;
        TransformChanged();
    }
    float GetRotation() const { return _Rotation; }
    void SetRotationDegrees(float degrees) { SetRotation(DegToRad(degrees)); }
    float GetRotationDegrees() const { return RadToDeg(_Rotation); }
    void SetScale(Vector2 s) {
        _Scale = s;
        _AxesStale = true;
        TransformChanged();
    }
    Vector2 GetScale() const { return _Scale; }
    void Translate(Vector2 by) { SetPosition(_Position + by); }
    void Rotate(float radians) { SetRotation(_Rotation + radians); }

    Transform2D GetTransform() const override {
        if (_AxesStale) RefreshAxes();
        return {_AxisX, _AxisY, _Position};
    }
    void SetTransform(const Transform2D& t);

    Vector2 GetGlobalPosition() const { return GetGlobalTransform().Origin(); }
    void SetGlobalPosition(Vector2 p);
    float GetGlobalRotation() const { return GetGlobalTransform().Rotation(); }
    void SetGlobalRotation(float radians);
    Vector2 GetGlobalScale() const { return GetGlobalTransform().Scale(); }
    void SetGlobalTransform(const Transform2D& t);
    // Points between this node's coordinates and its layer's.
    Vector2 ToLocal(Vector2 global) const { return GetGlobalTransform().XformInv(global); }
    Vector2 ToGlobal(Vector2 local) const { return GetGlobalTransform().Xform(local); }
    void LookAt(Vector2 globalPoint);

    bool SetProperty(std::string_view name, const Variant& value) override;
    Variant GetProperty(std::string_view name) const override;

private:
    // The transform this node's own transform is relative to.
    Transform2D ParentGlobal() const;

    // The rotated and scaled axes of the transform, worked out again only after the rotation or
    // the scale changed (most nodes that move every step only change their position).
    void RefreshAxes() const;

    Vector2 _Position;
    float _Rotation = 0.0f;
    Vector2 _Scale{1, 1};
    mutable Vector2 _AxisX{1, 0};
    mutable Vector2 _AxisY{0, 1};
    mutable bool _AxesStale = true;
};

} // namespace Engine
