/*
 * Keeps an editable list of points and draws it as one polyline. A derived class may leave its
 * points pending, so every method here that touches the list settles it first; colour and width
 * are read only when drawing.
 */
#include "Engine/Canvas/Line2D.h"

#include "Engine/Canvas/Painter.h"

namespace Engine {

Line2D::Line2D(std::string name) : Node2D(name.empty() ? "Line2D" : std::move(name)) {}

void Line2D::AddPoint(Vector2 point, int index) {
    // Settled before the edit, since points written later could overwrite it or shift its index.
    SettlePoints();
    // An index at or past the end appends as well, so inserting never goes out of range.
    if (index < 0 || index >= int(_Points.size())) _Points.push_back(point);
    else _Points.insert(_Points.begin() + index, point);
}

void Line2D::SetPointPosition(int index, Vector2 point) {
    SettlePoints();
    if (index >= 0 && index < int(_Points.size())) _Points[std::size_t(index)] = point;
}

void Line2D::RemovePoint(int index) {
    SettlePoints();
    if (index >= 0 && index < int(_Points.size())) _Points.erase(_Points.begin() + index);
}

std::optional<Rect2> Line2D::GetDrawRect() const {
    SettlePoints();
    if (_Points.empty()) return Rect2{};
    // Starts from the first point, not from an empty rectangle, which would pull the origin into
    // the bounds.
    Rect2 r(_Points[0], {});
    for (const Vector2& p : _Points) r = r.Expand(p);
    return r.Grow(_Width);
}

void Line2D::Draw(Painter& painter) {
    SettlePoints();
    if (_Points.size() < 2) return;
    painter.DrawPolyline(_Points.data(), int(_Points.size()), _Color * GetSelfModulate(), _Width, _Closed);
}

bool Line2D::SetProperty(std::string_view name, const Variant& value) {
    if (name == "width") SetWidth(float(VariantToDouble(value, _Width)));
    else if (name == "default_color" && std::holds_alternative<Color>(value)) _Color = std::get<Color>(value);
    else if (name.rfind("default_color:", 0) == 0) {
        // Edited in a copy, so a failed part leaves the colour unchanged.
        Variant whole = _Color;
        if (!SetSubProperty(whole, name.substr(14), value)) return false;
        _Color = std::get<Color>(whole);
    } else return Node2D::SetProperty(name, value);
    return true;
}

Variant Line2D::GetProperty(std::string_view name) const {
    if (name == "width") return double(_Width);
    if (name == "default_color") return _Color;
    return Node2D::GetProperty(name);
}

} // namespace Engine
