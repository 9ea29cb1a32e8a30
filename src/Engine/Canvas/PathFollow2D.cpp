/*
 * Places the node on the parent path's baked curve from a stored distance. The setters for
 * progress, offsets, loop and rotation, in the end, all run UpdatePosition, which samples the
 * curve and writes the node's position and, if wanted, its rotation. The parent is looked up on
 * each call, so the node can be moved to another path without stale state.
 */
#include "Engine/Canvas/PathFollow2D.h"

#include "Engine/Canvas/Path2D.h"

namespace Engine {

PathFollow2D::PathFollow2D(std::string name) : Node2D(name.empty() ? "PathFollow2D" : std::move(name)) {}

Path2D* PathFollow2D::GetPath() const { return dynamic_cast<Path2D*>(GetParent()); }

// Infinite or NaN input is dropped and the old progress stays. Without a path, or with a
// zero-length one, the value is stored as given, since there is no length to wrap or clamp to.
void PathFollow2D::SetProgress(float progress) {
    if (!std::isfinite(progress)) return;
    const Path2D* path = GetPath();
    const float length = path ? path->GetCurve()->GetBakedLength() : 0.0f;
    if (length > 0.0f) {
        if (_Loop) {
            progress = std::fmod(progress, length);
            // fmod keeps the sign of its first argument, so negatives are shifted up by one
            // length. With length 100, 250 becomes 50 and -30 becomes 70; exactly 100 wraps to 0,
            // while without loop it stays 100.
            if (progress < 0.0f) progress += length;
        } else {
            progress = std::clamp(progress, 0.0f, length);
        }
    }
    _Progress = progress;
    UpdatePosition();
}

void PathFollow2D::SetProgressRatio(float ratio) {
    const Path2D* path = GetPath();
    if (path) SetProgress(ratio * path->GetCurve()->GetBakedLength());
}

float PathFollow2D::GetProgressRatio() const {
    const Path2D* path = GetPath();
    const float length = path ? path->GetCurve()->GetBakedLength() : 0.0f;
    return length > 0.0f ? _Progress / length : 0.0f;
}

void PathFollow2D::UpdatePosition() {
    const Path2D* path = GetPath();
    if (!path || path->GetCurve()->GetBakedPoints().empty()) return;
    const Curve2D& curve = *path->GetCurve();
    Vector2 position, tangent;
    curve.SampleBakedWithTangent(_Progress, position, tangent);
    _Tangent = tangent;
    // The tangent turned a quarter: (1, 0) gives (0, 1), so a positive v offset moves a node on a
    // rightward path along +y.
    const Vector2 normal(-tangent.y, tangent.x);
    SetPosition(position + tangent * _HOffset + normal * _VOffset);
    if (_Rotates) SetRotation(tangent.Angle());
}

bool PathFollow2D::SetProperty(std::string_view name, const Variant& value) {
    const double d = VariantToDouble(value, 0.0);
    if (name == "progress") SetProgress(float(d));
    else if (name == "progress_ratio") SetProgressRatio(float(d));
    else if (name == "h_offset") SetHOffset(float(d));
    else if (name == "v_offset") SetVOffset(float(d));
    else return Node2D::SetProperty(name, value);
    return true;
}

Variant PathFollow2D::GetProperty(std::string_view name) const {
    if (name == "progress") return double(_Progress);
    if (name == "progress_ratio") return double(GetProgressRatio());
    if (name == "h_offset") return double(_HOffset);
    if (name == "v_offset") return double(_VOffset);
    return Node2D::GetProperty(name);
}

} // namespace Engine
