/*
 * Holds a point list and hands it to the painter as one polygon, tinted by colour times
 * self-modulate.
 */
#include "Engine/Canvas/Polygon2D.h"

#include "Engine/Canvas/Painter.h"

namespace Engine {

Polygon2D::Polygon2D(std::string name) : Node2D(name.empty() ? "Polygon2D" : std::move(name)) {}

std::optional<Rect2> Polygon2D::GetDrawRect() const {
    if (_Points.empty()) return Rect2{};
    // Starts from the first point rather than the origin, so a polygon far from (0, 0) gets a
    // tight box.
    Rect2 r(_Points[0], {});
    for (const Vector2& p : _Points) r = r.Expand(p);
    return r;
}

void Polygon2D::Draw(Painter& painter) {
    if (_Points.size() < 3) return;
    const Vector2* uv = nullptr;
    // UVs count only when there is one per point; on any mismatch the points serve as UVs, so the
    // painter gets an array of matching length.
    if (_Texture) uv = _Uv.size() == _Points.size() ? _Uv.data() : _Points.data();
    painter.DrawPolygon(_Points.data(), int(_Points.size()), _Color * GetSelfModulate(), _Texture, uv);
}

bool Polygon2D::SetProperty(std::string_view name, const Variant& value) {
    if (name == "color" && std::holds_alternative<Color>(value)) _Color = std::get<Color>(value);
    else return Node2D::SetProperty(name, value);
    return true;
}

Variant Polygon2D::GetProperty(std::string_view name) const {
    if (name == "color") return _Color;
    return Node2D::GetProperty(name);
}

} // namespace Engine
