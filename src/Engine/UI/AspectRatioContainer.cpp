/*
 * Gives every laid-out child a rectangle of the set ratio, derived from the container's size and
 * the stretch mode, then aligns it. The setters store a value and queue a sort; Sort does the
 * placing. Children are placed independently, so several overlap.
 */
#include "Engine/UI/AspectRatioContainer.h"

namespace Engine {

AspectRatioContainer::AspectRatioContainer(std::string name)
    : Container(name.empty() ? "AspectRatioContainer" : std::move(name)) {
    SetThemeTypes("AspectRatioContainer");
}

void AspectRatioContainer::SetRatio(float ratio) {
    // Sort divides by the ratio, so zero and negative values become 1.
    _Ratio = ratio > 0.0f ? ratio : 1.0f;
    QueueSort();
}

void AspectRatioContainer::SetStretchMode(StretchMode mode) {
    _Mode = mode;
    QueueSort();
}

void AspectRatioContainer::SetAlignment(BoxAlignment horizontal, BoxAlignment vertical) {
    _H = horizontal;
    _V = vertical;
    QueueSort();
}

Vector2 AspectRatioContainer::GetMinimumSize() const {
    Vector2 largest;
    for (const Control* c : LayoutChildren()) {
        const Vector2 m = c->GetCombinedMinimumSize();
        largest = {std::max(largest.x, m.x), std::max(largest.y, m.y)};
    }
    return largest;
}

void AspectRatioContainer::Sort() {
    const Vector2 size = GetSize();
    for (Control* c : LayoutChildren()) {
        const Vector2 m = c->GetCombinedMinimumSize();
        Vector2 s;
        switch (_Mode) {
            case StretchMode::WidthControlsHeight: s = {size.x, size.x / _Ratio}; break;
            case StretchMode::HeightControlsWidth: s = {size.y * _Ratio, size.y}; break;
            case StretchMode::Fit:
                // In a 400x200 container with ratio 1, 2 > 1 makes height the limit: Fit gives
                // 200x200, Cover 400x400.
                s = (size.x / size.y > _Ratio) ? Vector2{size.y * _Ratio, size.y} : Vector2{size.x, size.x / _Ratio};
                break;
            case StretchMode::Cover:
                s = (size.x / size.y > _Ratio) ? Vector2{size.x, size.x / _Ratio} : Vector2{size.y * _Ratio, size.y};
                break;
        }
        // The minimum size wins over the ratio and may push the child past the container.
        s = {std::max(s.x, m.x), std::max(s.y, m.y)};
        auto place = [](BoxAlignment a, float free) {
            // Free space is negative for an oversized child: -200 centred gives -100, so it
            // overhangs both sides equally.
            return a == BoxAlignment::Begin ? 0.0f : a == BoxAlignment::Center ? std::floor(free * 0.5f) : free;
        };
        c->SetRect(Rect2({place(_H, size.x - s.x), place(_V, size.y - s.y)}, s));
    }
}

} // namespace Engine
