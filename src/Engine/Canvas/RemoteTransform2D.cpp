/*
 * Pushes this node's global transform onto a node found by path, once per processed frame or on
 * demand. The target is cached as a weak reference and looked up again only once that reference is
 * no longer valid.
 */
#include "Engine/Canvas/RemoteTransform2D.h"

namespace Engine {

RemoteTransform2D::RemoteTransform2D(std::string name) : Node2D(name.empty() ? "RemoteTransform2D" : std::move(name)) {}

void RemoteTransform2D::ForceUpdate() {
    if (_Path.empty()) return;
    if (!_Target.IsValid()) _Target = WeakRef<Node>(GetNode(_Path, true));
    Node* node = _Target.Get();
    auto* target = node && node->IsKind(Node2DKind) ? static_cast<Node2D*>(node) : nullptr;
    if (!target || target == this) return;
    const Transform2D mine = GetGlobalTransform();
    if (_UpdatePosition && _UpdateRotation && _UpdateScale) {
        target->SetGlobalTransform(mine);
        return;
    }
    if (_UpdatePosition) target->SetGlobalPosition(mine.Origin());
    if (_UpdateRotation) target->SetGlobalRotation(mine.Rotation());
    if (_UpdateScale) {
        // Global over local scale gives the scale the target inherits. With global 6 and local 3
        // the parents contribute 2, so matching a scale of 4 needs a local scale of 2.
        const Vector2 parentScale = target->GetGlobalScale() / target->GetScale();
        target->SetScale(mine.Scale() / parentScale);
    }
}

} // namespace Engine
