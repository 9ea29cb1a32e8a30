/*
 * Measures, places and draws from the same "panel" style box, so the minimum size covers both the
 * children and the margins that Sort takes off.
 */
#include "Engine/UI/PanelContainer.h"

#include "Engine/UI/StyleBox.h"

namespace Engine {

PanelContainer::PanelContainer(std::string name) : Container(name.empty() ? "PanelContainer" : std::move(name)) {
    SetThemeTypes("PanelContainer");
    SetMouseFilter(MouseFilter::Stop);
}

// Children share one rectangle, so the largest width and height count, not the sum: 30x10 and
// 20x40 need 30x40 plus the style box's own minimum.
Vector2 PanelContainer::GetMinimumSize() const {
    Vector2 largest;
    for (const Control* c : LayoutChildren()) {
        const Vector2 m = c->GetCombinedMinimumSize();
        largest = {std::max(largest.x, m.x), std::max(largest.y, m.y)};
    }
    if (const StyleBoxPtr style = GetThemeStylebox("panel")) largest += style->GetMinimumSize();
    return largest;
}

void PanelContainer::Sort() {
    Rect2 inner({0, 0}, GetSize());
    // Without a style box the children get the full size.
    if (const StyleBoxPtr style = GetThemeStylebox("panel")) inner = style->ContentRect(inner);
    for (Control* c : LayoutChildren()) FitChildInRect(c, inner);
}

void PanelContainer::DrawControl(Painter& painter) {
    if (const StyleBoxPtr style = GetThemeStylebox("panel")) style->Draw(painter, Rect2({0, 0}, GetSize()));
}

} // namespace Engine
