/*
 * Turns a flat child list into column widths and row heights, and places the children from those
 * sums. GetMinimumSize and Sort both start from Measure, so the reported minimum and the actual
 * layout rest on the same numbers. Sort then stretches the expanding columns and rows to the
 * current size before it hands out rectangles.
 */
#include "Engine/UI/GridContainer.h"

#include <numeric>

namespace Engine {

GridContainer::GridContainer(std::string name) : Container(name.empty() ? "GridContainer" : std::move(name)) {
    SetThemeTypes("GridContainer");
}

void GridContainer::SetColumns(int columns) {
    columns = std::max(1, columns);
    if (columns == _Columns) return;
    _Columns = columns;
    UpdateMinimumSize();
}

void GridContainer::Measure(const std::vector<Control*>& children, std::vector<float>& widths,
                            std::vector<float>& heights, std::vector<bool>& expandColumns,
                            std::vector<bool>& expandRows) const {
    // With fewer children than _Columns the unused columns are dropped, so they add no separation;
    // rows round up. Five children in 3 columns give 3 columns and (5 + 2) / 3 = 2 rows; two
    // children in 4 columns give 2 and 1.
    const int columns = std::min<int>(_Columns, std::max<int>(1, int(children.size())));
    const int rows = (int(children.size()) + _Columns - 1) / _Columns;
    widths.assign(columns, 0.0f);
    heights.assign(rows, 0.0f);
    expandColumns.assign(columns, false);
    expandRows.assign(rows, false);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const int col = int(i) % _Columns, row = int(i) / _Columns;
        const Vector2 m = children[i]->GetCombinedMinimumSize();
        widths[col] = std::max(widths[col], m.x);
        heights[row] = std::max(heights[row], m.y);
        if (children[i]->GetHSizeFlags() & SizeExpand) expandColumns[col] = true;
        if (children[i]->GetVSizeFlags() & SizeExpand) expandRows[row] = true;
    }
}

Vector2 GridContainer::GetMinimumSize() const {
    const auto children = LayoutChildren();
    // Without this return the row list would be empty and h.size() - 1 would wrap round to a huge
    // unsigned count.
    if (children.empty()) return {};
    std::vector<float> w, h;
    std::vector<bool> ec, er;
    Measure(children, w, h, ec, er);
    const float hs = float(GetThemeConstant("h_separation")), vs = float(GetThemeConstant("v_separation"));
    return {std::accumulate(w.begin(), w.end(), 0.0f) + hs * float(w.size() - 1),
            std::accumulate(h.begin(), h.end(), 0.0f) + vs * float(h.size() - 1)};
}

void GridContainer::Sort() {
    const auto children = LayoutChildren();
    if (children.empty()) return;
    std::vector<float> w, h;
    std::vector<bool> ec, er;
    Measure(children, w, h, ec, er);
    const float hs = float(GetThemeConstant("h_separation")), vs = float(GetThemeConstant("v_separation"));
    // Expanding columns share the width left after the fixed ones, equally, but never below
    // their own minimum.
    auto share = [](std::vector<float>& sizes, const std::vector<bool>& expand, float available) {
        int count = int(std::count(expand.begin(), expand.end(), true));
        if (count == 0) return;
        float fixed = 0.0f;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            if (!expand[i]) fixed += sizes[i];
        std::vector<bool> open = expand;
        // A column whose minimum exceeds the equal share keeps that minimum and leaves the pool,
        // which shrinks the share for the rest, so the test runs again. With 300 available and
        // minimums 200 and 50, the share is 150, the first column closes, and the second gets 100.
        // A repeat needs a column to have closed, so the loop ends.
        for (bool again = true; again && count > 0;) {
            again = false;
            const float each = (available - fixed) / float(count);
            for (std::size_t i = 0; i < sizes.size(); ++i)
                if (open[i] && sizes[i] > each) {
                    open[i] = false;
                    fixed += sizes[i];
                    --count;
                    again = true;
                }
            if (!again && count > 0)
                for (std::size_t i = 0; i < sizes.size(); ++i)
                    if (open[i]) sizes[i] = std::max(sizes[i], each);
        }
    };
    share(w, ec, GetSize().x - hs * float(w.size() - 1));
    share(h, er, GetSize().y - vs * float(h.size() - 1));
    float y = 0.0f;
    std::size_t i = 0;
    for (std::size_t row = 0; row < h.size(); ++row) {
        float x = 0.0f;
        for (std::size_t col = 0; col < w.size() && i < children.size(); ++col, ++i) {
            // Rounding applies to the rectangle, while x and y keep their fractions, so rounding
            // errors do not add up along a row.
            FitChildInRect(children[i], Rect2(std::round(x), std::round(y), std::round(w[col]), std::round(h[row])));
            x += w[col] + hs;
        }
        y += h[row] + vs;
    }
}

} // namespace Engine
