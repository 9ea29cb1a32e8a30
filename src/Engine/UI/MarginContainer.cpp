/*
 * Insets its children by four theme margins; they all get the same inner rectangle, so several
 * children overlap instead of lining up.
 */
#include "Engine/UI/MarginContainer.h"

namespace Engine {

MarginContainer::MarginContainer(std::string name) : Container(name.empty() ? "MarginContainer" : std::move(name)) {
    SetThemeTypes("MarginContainer");
}

void MarginContainer::SetMarginAll(int margin) {
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"})
        AddThemeConstantOverride(side, margin);
}

// Takes the largest width and height separately, as children share the space. Children of 30x10
// and 20x40 with margins of 5 need 30x40 plus 10 each way, so 40x50.
Vector2 MarginContainer::GetMinimumSize() const {
    Vector2 largest;
    for (const Control* c : LayoutChildren()) {
        const Vector2 m = c->GetCombinedMinimumSize();
        largest = {std::max(largest.x, m.x), std::max(largest.y, m.y)};
    }
    return largest + Vector2(float(GetThemeConstant("margin_left") + GetThemeConstant("margin_right")),
                             float(GetThemeConstant("margin_top") + GetThemeConstant("margin_bottom")));
}

// Must subtract the same margins that GetMinimumSize adds, or children at their minimum size would
// not fit.
void MarginContainer::Sort() {
    const float l = float(GetThemeConstant("margin_left")), t = float(GetThemeConstant("margin_top"));
    const float r = float(GetThemeConstant("margin_right")), b = float(GetThemeConstant("margin_bottom"));
    const Rect2 inner(l, t, GetSize().x - l - r, GetSize().y - t - b);
    for (Control* c : LayoutChildren()) FitChildInRect(c, inner);
}

} // namespace Engine
