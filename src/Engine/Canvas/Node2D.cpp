/*
 * Holds a node's position, rotation and scale, and converts between them and global values through
 * the parent's transform. Global setters work out the matching local value and pass it to the
 * local setters, which report the change. The axes built from rotation and scale are cached and
 * rebuilt on the next read after either changes.
 */
#include "Engine/Canvas/Node2D.h"

namespace Engine {

Node2D::Node2D(std::string name) : CanvasItem(name.empty() ? "Node2D" : std::move(name)) {
    SetKind(Node2DKind, true);
}

Node2D::~Node2D() { SetKind(Node2DKind, false); }

// The matrix is split into parts and rebuilt from them later, so any skew in it is lost.
void Node2D::SetTransform(const Transform2D& t) {
    _Position = t.Origin();
    _Rotation = t.Rotation();
    _Scale = t.Scale();
    _AxesStale = true;
    TransformChanged();
}

void Node2D::RefreshAxes() const {
    const Transform2D t = Transform2D::FromParts(_Position, _Rotation, _Scale);
    _AxisX = t.x;
    _AxisY = t.y;
    _AxesStale = false;
}

// A top-level node, or one without a parent item, is relative to the identity, so its local and
// global values are equal.
Transform2D Node2D::ParentGlobal() const {
    if (IsTopLevel()) return {};
    const CanvasItem* p = GetParentItem();
    return p ? p->GetGlobalTransform() : Transform2D{};
}

void Node2D::SetGlobalPosition(Vector2 p) { SetPosition(ParentGlobal().XformInv(p)); }

void Node2D::SetGlobalRotation(float radians) {
    const Transform2D parent = ParentGlobal();
    // With the parent turned by 0.5 radians, a global rotation of 2.0 is stored as 1.5.
    SetRotation(radians - parent.Rotation());
}

void Node2D::SetGlobalTransform(const Transform2D& t) { SetTransform(ParentGlobal().AffineInverse() * t); }

// Turns the node so that its x axis points at the target; a target straight along the global x
// axis gives a global rotation of 0.
void Node2D::LookAt(Vector2 globalPoint) {
    SetGlobalRotation((globalPoint - GetGlobalPosition()).Angle());
}

bool Node2D::SetProperty(std::string_view name, const Variant& value) {
    if (name.find(':') != std::string_view::npos) return CanvasItem::SetProperty(name, value);
    // Null for any other type, so a vector property given a wrong value goes on to the base class.
    const Vector2* v = std::get_if<Vector2>(&value);
    if (name == "position" && v) SetPosition(*v);
    else if (name == "global_position" && v) SetGlobalPosition(*v);
    else if (name == "scale" && v) SetScale(*v);
    else if (name == "rotation") SetRotation(float(VariantToDouble(value, _Rotation)));
    else if (name == "rotation_degrees") SetRotationDegrees(float(VariantToDouble(value, GetRotationDegrees())));
    else return CanvasItem::SetProperty(name, value);
    return true;
}

Variant Node2D::GetProperty(std::string_view name) const {
    if (name == "position") return _Position;
    if (name == "global_position") return GetGlobalPosition();
    if (name == "scale") return _Scale;
    if (name == "rotation") return double(_Rotation);
    if (name == "rotation_degrees") return double(GetRotationDegrees());
    return CanvasItem::GetProperty(name);
}

} // namespace Engine
