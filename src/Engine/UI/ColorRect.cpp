/*
 * Paints its whole area in one colour and offers that colour as the property "color", passing
 * other property names on to Control.
 */
#include "Engine/UI/ColorRect.h"

#include "Engine/Canvas/Painter.h"

namespace Engine {

ColorRect::ColorRect(std::string name, Color color) : Control(name.empty() ? "ColorRect" : std::move(name)), _Color(color) {
    SetMouseFilter(MouseFilter::Stop);
}

void ColorRect::DrawControl(Painter& painter) { painter.DrawRect(Rect2({0, 0}, GetSize()), _Color); }

bool ColorRect::SetProperty(std::string_view name, const Variant& value) {
    // A "color" value of another type is not converted; it goes to Control like an unknown name.
    if (name == "color" && std::holds_alternative<Color>(value)) {
        SetColor(std::get<Color>(value));
        return true;
    }
    return Control::SetProperty(name, value);
}

Variant ColorRect::GetProperty(std::string_view name) const {
    if (name == "color") return _Color;
    return Control::GetProperty(name);
}

} // namespace Engine
