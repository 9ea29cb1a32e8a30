// A wide area's shape made ready to sort out, from a box alone, what lies wholly inside it (it
// overlaps) and what lies wholly outside (it does not), so that a pit or a cone over a packed
// crowd runs the exact tests only for the bodies on its rim. A box within a small _Margin of the
// rim is left undecided, far beyond the rounding of the exact tests.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Engine/Core/Math.h"
#include "Engine/Physics/Geometry2D.h"

namespace Engine {

class AreaProbe2D {
public:
    // For the given world shape (null or empty: no probe, everything is undecided).
    void Make(const ConvexShape2D* shape);
    bool IsReady() const { return _Kind != Kind::None; }
    // 1 inside, -1 outside, 0 undecided. Whatever lies within `box` is inside or outside.
    int Classify(const Rect2& box) const;

    // The same answer for one kind of shape, inline: a search sorting a crowd picks the kind
    // once and asks it for every box.
    enum class Kind : std::uint8_t { None, Circle, Capsule, Polygon };
    Kind GetKind() const { return _Kind; }
    int ClassifyCircle(const Rect2& box) const {
        const Vector2 lo = box.position, hi = box.position + box.size;
        const Vector2 c = _Points[0];
        const float nx = std::clamp(c.x, lo.x, hi.x) - c.x, ny = std::clamp(c.y, lo.y, hi.y) - c.y;
        const float out = _Radius + _Margin;
        if (nx * nx + ny * ny >= out * out) return -1;
        const float fx = std::max(c.x - lo.x, hi.x - c.x), fy = std::max(c.y - lo.y, hi.y - c.y);
        const float in = _Radius - _Margin;
        return in > 0.0f && fx * fx + fy * fy < in * in ? 1 : 0;
    }
    int ClassifyPolygon(const Rect2& box) const {
        // Inside every edge's line by the margin: inside. Beyond one edge's line by the
        // radius and the margin: outside. The box's nearest and farthest corners from an
        // edge's line lie half its size, weighed by the normal, either side of its centre.
        const Vector2 lo = box.position, hi = box.position + box.size;
        const float cx = (lo.x + hi.x) * 0.5f, cy = (lo.y + hi.y) * 0.5f;
        const float hx = (hi.x - lo.x) * 0.5f, hy = (hi.y - lo.y) * 0.5f;
        const float beyond = -(_Radius + _Margin);
        bool inside = true;
        for (int i = 0; i < _Count; ++i) {
            const Vector2 n = _Normals[static_cast<std::size_t>(i)];
            const float centre = n.x * cx + n.y * cy - _Offsets[static_cast<std::size_t>(i)];
            const float half = std::fabs(n.x) * hx + std::fabs(n.y) * hy;
            if (centre + half <= beyond) return -1;
            if (centre - half <= _Margin) inside = false;
        }
        return inside ? 1 : 0;
    }

#if defined(__SSE2__)
    // Four boxes at once, given by their corners' coordinates and sizes lane by lane: each lane
    // makes the very sums (and comparisons) of the one-box tests above, so it gives its box's
    // verdict bit for bit. The lanes inside are set in `inside`, those undecided in `rim`.
    struct Lanes {
        __m128 inside, rim;
    };
    Lanes ClassifyCircle4(__m128 px, __m128 py, __m128 sx, __m128 sy) const {
        const __m128 cx = _mm_set1_ps(_Points[0].x), cy = _mm_set1_ps(_Points[0].y);
        const __m128 hx = _mm_add_ps(px, sx), hy = _mm_add_ps(py, sy);
        // std::clamp is max then min, std::max(a, b) is `a < b ? b : a`: the operands go in
        // the order that gives the same lane on a tie.
        const __m128 nx = _mm_sub_ps(_mm_min_ps(hx, _mm_max_ps(px, cx)), cx);
        const __m128 ny = _mm_sub_ps(_mm_min_ps(hy, _mm_max_ps(py, cy)), cy);
        const float out = _Radius + _Margin;
        const __m128 outside = _mm_cmpge_ps(_mm_add_ps(_mm_mul_ps(nx, nx), _mm_mul_ps(ny, ny)), _mm_set1_ps(out * out));
        const float in = _Radius - _Margin;
        __m128 within = _mm_setzero_ps();
        if (in > 0.0f) {
            const __m128 fx = _mm_max_ps(_mm_sub_ps(hx, cx), _mm_sub_ps(cx, px));
            const __m128 fy = _mm_max_ps(_mm_sub_ps(hy, cy), _mm_sub_ps(cy, py));
            within = _mm_cmplt_ps(_mm_add_ps(_mm_mul_ps(fx, fx), _mm_mul_ps(fy, fy)), _mm_set1_ps(in * in));
        }
        return {_mm_andnot_ps(outside, within), _mm_andnot_ps(outside, _mm_andnot_ps(within, _mm_castsi128_ps(_mm_set1_epi32(-1))))};
    }
    Lanes ClassifyPolygon4(__m128 px, __m128 py, __m128 sx, __m128 sy) const {
        const __m128 hix = _mm_add_ps(px, sx), hiy = _mm_add_ps(py, sy);
        const __m128 halfOne = _mm_set1_ps(0.5f);
        const __m128 cx = _mm_mul_ps(_mm_add_ps(px, hix), halfOne), cy = _mm_mul_ps(_mm_add_ps(py, hiy), halfOne);
        const __m128 hx = _mm_mul_ps(_mm_sub_ps(hix, px), halfOne), hy = _mm_mul_ps(_mm_sub_ps(hiy, py), halfOne);
        const __m128 beyond = _mm_set1_ps(-(_Radius + _Margin)), margin = _mm_set1_ps(_Margin);
        __m128 outside = _mm_setzero_ps(), partly = _mm_setzero_ps();
        for (int i = 0; i < _Count; ++i) {
            const Vector2 n = _Normals[static_cast<std::size_t>(i)];
            const __m128 centre = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(n.x), cx), _mm_mul_ps(_mm_set1_ps(n.y), cy)),
                                             _mm_set1_ps(_Offsets[static_cast<std::size_t>(i)]));
            const __m128 half = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(std::fabs(n.x)), hx), _mm_mul_ps(_mm_set1_ps(std::fabs(n.y)), hy));
            outside = _mm_or_ps(outside, _mm_cmple_ps(_mm_add_ps(centre, half), beyond));
            partly = _mm_or_ps(partly, _mm_cmple_ps(_mm_sub_ps(centre, half), margin));
        }
        const __m128 kept = _mm_andnot_ps(outside, _mm_castsi128_ps(_mm_set1_epi32(-1)));
        return {_mm_andnot_ps(partly, kept), _mm_and_ps(partly, kept)};
    }
#endif

private:
    int ClassifyCapsule(const Rect2& box) const;
    Kind _Kind = Kind::None;
    float _Radius = 0.0f, _Margin = 0.0f;
    int _Count = 0;
    std::array<Vector2, Shape2D::MaxPolygonPoints> _Points{};
    // A polygon's edges: inward unit normals and their lines' offsets along them.
    std::array<Vector2, Shape2D::MaxPolygonPoints> _Normals{};
    std::array<float, Shape2D::MaxPolygonPoints> _Offsets{};
};

} // namespace Engine
