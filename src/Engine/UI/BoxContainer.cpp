/*
 * Lays children out one after another along the main axis and gives each the full size of the box
 * across it. GetMinimumSize adds up the minimums along the axis and takes the largest across. Sort
 * starts from the same minimums, shares the space left among expanding children, then places the
 * cells in order through FitChildInRect.
 */
#include "Engine/UI/BoxContainer.h"

namespace Engine {

BoxContainer::BoxContainer(std::string name, bool vertical) : Container(std::move(name)), _Vertical(vertical) {
    SetThemeTypes(vertical ? "VBoxContainer" : "HBoxContainer", "BoxContainer");
}

void BoxContainer::SetAlignment(BoxAlignment alignment) {
    _Alignment = alignment;
    QueueSort();
}

Vector2 BoxContainer::GetMinimumSize() const {
    const float sep = float(GetThemeConstant("separation"));
    float along = 0.0f, across = 0.0f;
    int n = 0;
    for (const Control* c : LayoutChildren()) {
        const Vector2 m = c->GetCombinedMinimumSize();
        along += _Vertical ? m.y : m.x;
        across = std::max(across, _Vertical ? m.x : m.y);
        ++n;
    }
    // Separation goes only between children, so three children have two gaps and a single child
    // has none.
    if (n > 1) along += sep * float(n - 1);
    return _Vertical ? Vector2{across, along} : Vector2{along, across};
}

void BoxContainer::Sort() {
    const std::vector<Control*> children = LayoutChildren();
    if (children.empty()) return;
    const float sep = float(GetThemeConstant("separation"));
    const Vector2 size = GetSize();
    const float length = _Vertical ? size.y : size.x;
    const float cross = _Vertical ? size.x : size.y;

    struct Cell {
        float min;
        float final;
        bool expand;
        bool fixed;
    };
    std::vector<Cell> cells(children.size());
    float totalMin = sep * float(children.size() - 1);
    float expandRatio = 0.0f;
    float stretchAvailable = 0.0f;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Vector2 m = children[i]->GetCombinedMinimumSize();
        const int flags = _Vertical ? children[i]->GetVSizeFlags() : children[i]->GetHSizeFlags();
        cells[i].min = _Vertical ? m.y : m.x;
        cells[i].final = cells[i].min;
        cells[i].expand = (flags & SizeExpand) != 0;
        cells[i].fixed = !cells[i].expand;
        totalMin += cells[i].min;
        if (cells[i].expand) {
            expandRatio += children[i]->GetStretchRatio();
            stretchAvailable += cells[i].min;
        }
    }
    // In a box smaller than the minimums nothing is left to share, and the row runs past the end.
    const float free = std::max(0.0f, length - totalMin);
    // Expanding children share their own minimums plus the free space, so ratios govern final
    // sizes, not just the extra.
    stretchAvailable += free;

    bool anyExpand = expandRatio > 0.0f;
    // Give each expanding child its share; one whose share is below its minimum keeps the
    // minimum, leaves the sharing, and the rest is shared again.
    while (anyExpand && expandRatio > 0.0f) {
        // With length 210, separation 10, minimums 20 and 150 and equal ratios, 200 is shared. The
        // second child's share of 100 is too small, so it keeps 150, and the next pass gives the
        // first 50.
        bool refit = false;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].fixed) continue;
            const float share = stretchAvailable * children[i]->GetStretchRatio() / expandRatio;
            if (share < cells[i].min) {
                cells[i].fixed = true;
                expandRatio -= children[i]->GetStretchRatio();
                stretchAvailable -= cells[i].min;
                refit = true;
                // Shares already given in this pass used the old totals, so the pass starts over.
                // Each restart fixes one more cell, which bounds the loop.
                break;
            }
            cells[i].final = share;
        }
        if (!refit) break;
    }

    float pos = 0.0f;
    if (!anyExpand) {
        if (_Alignment == BoxAlignment::Center) pos = std::floor(free * 0.5f);
        else if (_Alignment == BoxAlignment::End) pos = free;
    }
    // Whole pixels, with the rounding error carried so the row still fills the box exactly.
    float carried = 0.0f;
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Three cells of 33.33 become 33, 34 and 33, which add up to 100.
        float extent = cells[i].final + carried;
        const float rounded = std::round(extent);
        carried = extent - rounded;
        extent = rounded;
        const Rect2 cell = _Vertical ? Rect2(0, pos, cross, extent) : Rect2(pos, 0, extent, cross);
        FitChildInRect(children[i], cell);
        pos += extent + sep;
    }
}

} // namespace Engine
