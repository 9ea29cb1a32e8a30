/*
 * Places children one after another and starts a new line when the next one does not fit. Flow
 * does the work both for measuring and for placing, so the two agree on where lines break. The
 * size needed across the lines depends on the extent along them, so Sort announces a new minimum
 * size when that result changes.
 */
#include "Engine/UI/FlowContainer.h"

namespace Engine {

FlowContainer::FlowContainer(std::string name, bool vertical) : Container(std::move(name)), _Vertical(vertical) {
    SetThemeTypes(vertical ? "VFlowContainer" : "HFlowContainer", "FlowContainer");
}

void FlowContainer::SetAlignment(BoxAlignment alignment) {
    _Alignment = alignment;
    QueueSort();
}

// Along the line the widest child sets the minimum; across, it is what the current size needs.
// Three children of 50 by 20 with separations of 4 in a width of 110 make two lines, giving (50,
// 44).
Vector2 FlowContainer::GetMinimumSize() const {
    float largest = 0.0f;
    for (const Control* c : LayoutChildren()) {
        const Vector2 m = c->GetCombinedMinimumSize();
        largest = std::max(largest, _Vertical ? m.y : m.x);
    }
    const float extent = std::max(largest, _Vertical ? GetSize().y : GetSize().x);
    // The cast is harmless to constness because Flow changes no member and moves no child when
    // apply is false.
    const float across = const_cast<FlowContainer*>(this)->Flow(extent, false);
    return _Vertical ? Vector2{across, largest} : Vector2{largest, across};
}

float FlowContainer::Flow(float extent, bool apply) {
    const auto children = LayoutChildren();
    const float sepAlong = float(GetThemeConstant(_Vertical ? "v_separation" : "h_separation"));
    const float sepAcross = float(GetThemeConstant(_Vertical ? "h_separation" : "v_separation"));
    auto along = [&](Vector2 v) { return _Vertical ? v.y : v.x; };
    auto across = [&](Vector2 v) { return _Vertical ? v.x : v.y; };

    float lineStart = 0.0f;
    int lines = 0;
    std::size_t i = 0;
    while (i < children.size()) {
        // gather one line
        std::size_t end = i;
        float used = 0.0f, thickness = 0.0f, ratio = 0.0f;
        while (end < children.size()) {
            const Vector2 m = children[end]->GetCombinedMinimumSize();
            const float need = along(m) + (end > i ? sepAlong : 0.0f);
            // The first child of a line is taken even if it is too large, so the loop moves on
            // each time.
            if (end > i && used + need > extent) break;
            used += need;
            thickness = std::max(thickness, across(m));
            const int flags = _Vertical ? children[end]->GetVSizeFlags() : children[end]->GetHSizeFlags();
            if (flags & SizeExpand) ratio += children[end]->GetStretchRatio();
            ++end;
        }
        if (apply) {
            const float free = std::max(0.0f, extent - used);
            float pos = 0.0f;
            // Alignment matters only when no child expands; otherwise the free space is shared out
            // below.
            if (ratio <= 0.0f) {
                if (_Alignment == BoxAlignment::Center) pos = std::floor(free * 0.5f);
                else if (_Alignment == BoxAlignment::End) pos = free;
            }
            for (std::size_t k = i; k < end; ++k) {
                const Vector2 m = children[k]->GetCombinedMinimumSize();
                const int flags = _Vertical ? children[k]->GetVSizeFlags() : children[k]->GetHSizeFlags();
                float size = along(m);
                // Free space is split by stretch ratio: 60 free with ratios 1 and 2 adds 20 and
                // 40.
                if (ratio > 0.0f && (flags & SizeExpand)) size += free * children[k]->GetStretchRatio() / ratio;
                size = std::round(size);
                const Rect2 cell = _Vertical ? Rect2(lineStart, pos, thickness, size) : Rect2(pos, lineStart, size, thickness);
                FitChildInRect(children[k], cell);
                pos += size + sepAlong;
            }
        }
        lineStart += thickness + sepAcross;
        ++lines;
        i = end;
    }
    // Measuring may use another extent, so only a real layout records the line count.
    if (apply) _Lines = lines;
    // Removes the separation added after the last line: two lines of 20 with 4 between reach 48
    // and return 44. No children gives 0.
    return lines > 0 ? lineStart - sepAcross : 0.0f;
}

void FlowContainer::Sort() {
    const float extent = _Vertical ? GetSize().y : GetSize().x;
    const float across = Flow(extent, true);
    // the height needed depends on the width just used
    if (across != _LastAcross) {
        _LastAcross = across;
        UpdateMinimumSize();
    }
}

} // namespace Engine
