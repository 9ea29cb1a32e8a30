/*
 * Gives every child its minimum size and centres it, either in the container or on its origin;
 * children may overlap.
 */
#include "Engine/UI/CenterContainer.h"

namespace Engine {

CenterContainer::CenterContainer(std::string name) : Container(name.empty() ? "CenterContainer" : std::move(name)) {
    SetThemeTypes("CenterContainer");
}

Vector2 CenterContainer::GetMinimumSize() const {
    if (_TopLeft) return {};
    Vector2 largest;
    for (const Control* c : LayoutChildren()) {
        const Vector2 m = c->GetCombinedMinimumSize();
        largest = {std::max(largest.x, m.x), std::max(largest.y, m.y)};
    }
    return largest;
}

void CenterContainer::Sort() {
    for (Control* c : LayoutChildren()) {
        const Vector2 m = c->GetCombinedMinimumSize();
        // In top-left mode the child's centre sits on the origin: a 41x20 child goes to (-21, -10)
        // after flooring.
        const Vector2 pos = _TopLeft ? -m * 0.5f : (GetSize() - m) * 0.5f;
        c->SetRect(Rect2({std::floor(pos.x), std::floor(pos.y)}, m));
    }
}

} // namespace Engine
