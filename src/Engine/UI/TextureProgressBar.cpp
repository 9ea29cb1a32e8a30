/*
 * Draws up to three stacked pictures and cuts the middle one to the shape of the current value.
 * GetFillPolygon turns the ratio into a rectangle or a fan in local coordinates, and DrawControl
 * maps those points onto the progress picture. Linear shapes go out as one polygon, radial ones as
 * indexed triangles.
 */
#include "Engine/UI/TextureProgressBar.h"

#include "Engine/Canvas/Painter.h"

namespace Engine {

TextureProgressBar::TextureProgressBar(std::string name) : Range(name.empty() ? "TextureProgressBar" : std::move(name)) {
    SetStep(0.0);
    SetMouseFilter(MouseFilter::Pass);
}

Vector2 TextureProgressBar::GetMinimumSize() const {
    Vector2 m;
    // Each axis takes its own maximum, so the width and height may come from different pictures.
    for (const TexturePtr* t : {&_Under, &_Progress, &_Over})
        if (*t) m = {std::max(m.x, (*t)->Size().x), std::max(m.y, (*t)->Size().y)};
    return m;
}

std::vector<Vector2> TextureProgressBar::GetFillPolygon() const {
    const float r = float(std::clamp(GetRatio(), 0.0, 1.0));
    const Vector2 s = GetSize();
    auto rect = [](Rect2 q) {
        return std::vector<Vector2>{q.position, {q.End().x, q.position.y}, q.End(), {q.position.x, q.End().y}};
    };
    switch (_Fill) {
        case FillMode::LeftToRight: return rect({0, 0, s.x * r, s.y});
        case FillMode::RightToLeft: return rect({s.x * (1 - r), 0, s.x * r, s.y});
        case FillMode::TopToBottom: return rect({0, 0, s.x, s.y * r});
        case FillMode::BottomToTop: return rect({0, s.y * (1 - r), s.x, s.y * r});
        // The strip grows both ways from the middle: at width 200 and r = 0.5 it starts at x = 50
        // and is 100 wide.
        case FillMode::BilinearLeftAndRight: return rect({s.x * (1 - r) * 0.5f, 0, s.x * r, s.y});
        case FillMode::BilinearTopAndBottom: return rect({0, s.y * (1 - r) * 0.5f, s.x, s.y * r});
        case FillMode::Clockwise:
        case FillMode::CounterClockwise: break;
    }
    // A fan from the centre: points where rays at each angle leave the rectangle.
    std::vector<Vector2> fan;
    const float sweep = _FillDegrees * r;
    // An empty fan has fewer than the three points DrawControl requires, so no progress is drawn.
    if (sweep <= 0.0f) return fan;
    const Vector2 centre = s * 0.5f + _CenterOffset;
    const float dir = _Fill == FillMode::Clockwise ? 1.0f : -1.0f;
    auto edgePoint = [&](float degrees) {
        // 0 degrees points up; angles grow clockwise on screen (y down)
        const float a = DegToRad(degrees - 90.0f);
        const Vector2 d{std::cos(a), std::sin(a)};
        // t is the distance along the ray to the nearest edge it heads for. Components close to
        // zero are skipped, because a ray parallel to an edge never meets it and the division
        // would blow up.
        float t = 1e9f;
        if (d.x > 1e-6f) t = std::min(t, (s.x - centre.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -centre.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (s.y - centre.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -centre.y / d.y);
        // If the offset puts the centre outside the bar, t can be negative; clamping it to zero
        // keeps the point at the centre instead of behind it.
        return centre + d * std::max(0.0f, t);
    };
    fan.push_back(centre);
    // Rim points lie at most 5 degrees apart, both ends included: a 90 degree sweep gives 19
    // points and 18 gaps. At least two are needed, since steps - 1 is the divisor below.
    const int steps = std::max(2, int(std::ceil(sweep / 5.0f)) + 1);
    for (int i = 0; i < steps; ++i) fan.push_back(edgePoint(_InitialAngle + dir * sweep * float(i) / float(steps - 1)));
    return fan;
}

void TextureProgressBar::DrawControl(Painter& painter) {
    const Rect2 area({0, 0}, GetSize());
    if (_Under) painter.DrawTextureRect(_Under, area, {}, _TintUnder);
    if (_Progress) {
        const std::vector<Vector2> poly = GetFillPolygon();
        if (poly.size() >= 3) {
            // texture pixels for the polygon's points, the picture stretched over the bar
            const Vector2 scale = area.size.x > 0 && area.size.y > 0 ? _Progress->Size() / area.size : Vector2{1, 1};
            std::vector<Vector2> uvs;
            uvs.reserve(poly.size());
            for (const Vector2& p : poly) uvs.push_back(p * scale);
            const bool radial = _Fill == FillMode::Clockwise || _Fill == FillMode::CounterClockwise;
            if (radial) {
                // a fan: one triangle per step keeps concave sweeps right
                std::vector<int> idx;
                std::vector<Vector2> norm;
                // DrawTriangles is given coordinates as fractions of the picture, while
                // DrawPolygon below gets them in pixels.
                for (const Vector2& uv : uvs) norm.push_back(uv / _Progress->Size());
                // Point 0 is the centre, shared by each triangle with two neighbouring rim points.
                for (int i = 1; i + 1 < int(poly.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
                std::vector<Color> colours(poly.size(), _TintProgress);
                painter.DrawTriangles(_Progress.get(), poly.data(), norm.data(), colours.data(), int(poly.size()), idx.data(),
                                      int(idx.size()));
            } else {
                painter.DrawPolygon(poly.data(), int(poly.size()), _TintProgress, _Progress, uvs.data());
            }
        }
    }
    if (_Over) painter.DrawTextureRect(_Over, area, {}, _TintOver);
}

} // namespace Engine
