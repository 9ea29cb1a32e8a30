/*
 * Turns a flat panel into triangles: corner arcs become lists of points, and the fills, the border
 * and the soft shadow are built from those lists. Draw chooses the segment counts once, makes its
 * outlines with them and passes these to the fan and band helpers. The layers go down in a fixed
 * order, shadow, centre, border, so that later ones cover earlier ones. The point and index
 * buffers are thread-local and refilled by the next call.
 */
#include "Engine/UI/StyleBoxFlat.h"

#include <vector>

#include "Engine/Canvas/Painter.h"

namespace Engine {

namespace {
constexpr int MaxCornerSegments = 8;

// Points per corner: radius 0 gives 1, radius 5 gives int(2.5) + 2 = 4, and radius 20 would give
// 12 but stops at 8.
int SegmentsFor(float radius) { return radius <= 0.0f ? 1 : std::clamp(int(radius / 2.0f) + 2, 2, MaxCornerSegments); }

// The outline of a rounded rectangle, clockwise from the top-left corner; every corner gives
// `segments` points so that two outlines of the same segment counts pair up point by point.
void RoundedOutline(Rect2 r, const std::array<float, 4>& radius, const std::array<int, 4>& segments,
                    std::vector<Vector2>& out) {
    out.clear();
    // Half the shorter side caps each radius so that neighbouring arcs cannot cross: a 40 by 10
    // box with radius 8 is drawn with 5.
    const float limit = std::max(0.0f, std::min(r.size.x, r.size.y) * 0.5f);
    const Vector2 centres[4] = {r.position, {r.End().x, r.position.y}, r.End(), {r.position.x, r.End().y}};
    const float startAngles[4] = {Pi, Pi * 1.5f, 0.0f, Pi * 0.5f};
    const Vector2 inward[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int c = 0; c < 4; ++c) {
        const float rad = std::min(radius[c], limit);
        const Vector2 centre = centres[c] + inward[c] * rad;
        const int n = segments[c];
        for (int i = 0; i < n; ++i) {
            // A lone point takes the middle of the arc, which also avoids dividing by n - 1 = 0.
            const float t = n == 1 ? 0.5f : float(i) / float(n - 1);
            const float a = startAngles[c] + t * Pi * 0.5f;
            out.push_back(centre + Vector2(std::cos(a), std::sin(a)) * rad);
        }
    }
}

// Fans out from point 0, which is right only for a convex outline; four points give the triangles
// 0 1 2 and 0 2 3.
void FillConvex(Painter& p, const std::vector<Vector2>& pts, Color color) {
    if (pts.size() < 3 || color.a <= 0.0f) return;
    thread_local std::vector<int> idx;
    idx.clear();
    for (int i = 1; i + 1 < int(pts.size()); ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i + 1);
    }
    thread_local std::vector<Color> colors;
    colors.assign(pts.size(), color);
    p.DrawTriangles(nullptr, pts.data(), nullptr, colors.data(), int(pts.size()), idx.data(), int(idx.size()));
}

// A band between two paired outlines, each with its own colour.
void Ring(Painter& p, const std::vector<Vector2>& outer, const std::vector<Vector2>& inner, Color outerColor,
          Color innerColor) {
    const int n = int(std::min(outer.size(), inner.size()));
    if (n < 3) return;
    thread_local std::vector<Vector2> pts;
    thread_local std::vector<Color> colors;
    thread_local std::vector<int> idx;
    pts.assign(outer.begin(), outer.begin() + n);
    pts.insert(pts.end(), inner.begin(), inner.begin() + n);
    colors.assign(n, outerColor);
    colors.insert(colors.end(), n, innerColor);
    idx.clear();
    for (int i = 0; i < n; ++i) {
        // The modulo joins the last point to the first and closes the band. Each inner point sits
        // n places after its outer partner in `pts`.
        const int j = (i + 1) % n;
        idx.insert(idx.end(), {i, j, n + i, j, n + j, n + i});
    }
    p.DrawTriangles(nullptr, pts.data(), nullptr, colors.data(), 2 * n, idx.data(), int(idx.size()));
}
} // namespace

void StyleBoxFlat::Draw(Painter& painter, Rect2 rect) const {
    const Rect2 outerRect = rect.Grow(_Expand);
    const bool rounded = _Radius[0] > 0 || _Radius[1] > 0 || _Radius[2] > 0 || _Radius[3] > 0;
    const bool bordered = _Border[0] > 0 || _Border[1] > 0 || _Border[2] > 0 || _Border[3] > 0;
    std::array<int, 4> segments;
    // The counts allow for the grown shadow radius and serve every outline below, since Ring pairs
    // points by index.
    for (int c = 0; c < 4; ++c) segments[c] = SegmentsFor(_Radius[c] + _ShadowSize);

    thread_local std::vector<Vector2> outer, inner, shadow;
    if (_ShadowSize > 0.0f && _ShadowColor.a > 0.0f) {
        const Rect2 base(outerRect.position + _ShadowOffset, outerRect.size);
        std::array<float, 4> grown = _Radius;
        for (float& r : grown) r += _ShadowSize;
        RoundedOutline(base.Grow(_ShadowSize), grown, segments, shadow);
        RoundedOutline(base, _Radius, segments, inner);
        // Fades from clear at the grown edge to the full shadow colour at the panel's own outline;
        // the fan then fills the middle.
        Ring(painter, shadow, inner, _ShadowColor.WithAlpha(0.0f), _ShadowColor);
        FillConvex(painter, inner, _ShadowColor);
    }
    if (!rounded && !bordered) {
        if (_DrawCenter && _Background.a > 0.0f) painter.DrawRect(outerRect, _Background);
        return;
    }
    RoundedOutline(outerRect, _Radius, segments, outer);
    const Rect2 innerRect(outerRect.position + Vector2(_Border[SideLeft], _Border[SideTop]),
                          outerRect.size - Vector2(_Border[SideLeft] + _Border[SideRight], _Border[SideTop] + _Border[SideBottom]));
    std::array<float, 4> innerRadius;
    const float borderAt[4] = {std::max(_Border[SideLeft], _Border[SideTop]), std::max(_Border[SideRight], _Border[SideTop]),
                               std::max(_Border[SideRight], _Border[SideBottom]), std::max(_Border[SideLeft], _Border[SideBottom])};
    // The wider of the two borders at a corner is taken off its radius: radius 8 between borders
    // of 2 and 5 leaves 3.
    for (int c = 0; c < 4; ++c) innerRadius[c] = std::max(0.0f, _Radius[c] - borderAt[c]);
    RoundedOutline(innerRect, innerRadius, segments, inner);
    // With borders the background stops at the inner outline, so it does not show through a
    // translucent border.
    if (_DrawCenter) FillConvex(painter, bordered ? inner : outer, _Background);
    if (bordered && _BorderColor.a > 0.0f) Ring(painter, outer, inner, _BorderColor, _BorderColor);
}

} // namespace Engine
