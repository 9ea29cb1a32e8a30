/*
 * Draws a button as text with an optional underline. SetText stores the raw text and its
 * translation and marks the layout stale; Relayout rebuilds it when the size is next asked for or
 * the link is drawn. A locale change runs SetText again with the raw text.
 */
#include "Engine/UI/LinkButton.h"

#include "Engine/Canvas/Painter.h"

namespace Engine {

LinkButton::LinkButton(std::string name, std::string text) : BaseButton(name.empty() ? "LinkButton" : std::move(name)) {
    SetThemeTypes("LinkButton");
    SetDefaultCursorShape(CursorShape::PointingHand);
    SetText(std::move(text));
}

void LinkButton::SetText(std::string text) {
    _Text = std::move(text);
    _Displayed = Translated(_Text);
    _Dirty = true;
    UpdateMinimumSize();
    QueueRedraw();
}

void LinkButton::Relayout() const {
    if (!_Dirty) return;
    _Dirty = false;
    if (const FontPtr font = GetThemeFont()) font->Layout(_Displayed, GetThemeFontSize(), {}, _Layout);
}

// Relayout must come first, or the size would belong to the previous text. The extra 2 matches the
// underline's offset below the ascent.
Vector2 LinkButton::GetMinimumSize() const {
    Relayout();
    return _Layout.size + Vector2(0, 2);
}

void LinkButton::DrawControl(Painter& painter) {
    Relayout();
    const DrawMode mode = GetDrawMode();
    // The first match wins, so a link both focused and hovered takes the hover colour.
    const char* name = mode == DrawMode::Disabled ? "font_disabled_color"
                       : (mode == DrawMode::Pressed || mode == DrawMode::HoverPressed) ? "font_pressed_color"
                       : mode == DrawMode::Hover ? "font_hover_color"
                       : HasFocus() ? "font_focus_color" : "font_color";
    const Color color = GetThemeColor(name);
    painter.DrawText(_Layout, {0, 0}, color);
    const bool underline = _Underline == Underline::Always || (_Underline == Underline::OnHover && IsHovered());
    if (underline) {
        const float y = std::round(_Layout.ascent + 2.0f);
        painter.DrawLine({0, y}, {_Layout.size.x, y}, color, 1.0f);
    }
}

} // namespace Engine
