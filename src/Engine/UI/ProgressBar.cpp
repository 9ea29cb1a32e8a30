/*
 * Draws a Range's value as a filled strip: the background style, then the fill style over the
 * share given by the ratio, then the optional percentage text on top.
 */
#include "Engine/UI/ProgressBar.h"

#include "Engine/Canvas/Painter.h"
#include "Engine/UI/StyleBox.h"

namespace Engine {

ProgressBar::ProgressBar(std::string name) : Range(name.empty() ? "ProgressBar" : std::move(name)) {
    SetThemeTypes("ProgressBar");
    // Range starts with a step of 1, which would round 33.4 to 33; 0 lets the bar move smoothly.
    SetStep(0.0);
    SetMouseFilter(MouseFilter::Pass);
}

void ProgressBar::SetShowPercentage(bool on) {
    _ShowPercentage = on;
    UpdateMinimumSize();
    QueueRedraw();
}

Vector2 ProgressBar::GetMinimumSize() const {
    Vector2 m;
    if (const StyleBoxPtr bg = GetThemeStylebox("background")) m = bg->GetMinimumSize();
    // The text raises only the minimum height, not the width.
    if (_ShowPercentage)
        if (const FontPtr font = GetThemeFont()) m.y = std::max(m.y, font->LineHeight(GetThemeFontSize()));
    return m;
}

Rect2 ProgressBar::GetFillRect() const {
    const float r = float(std::clamp(GetRatio(), 0.0, 1.0));
    const Vector2 s = GetSize();
    switch (_Fill) {
        case FillMode::BeginToEnd: return {0, 0, std::round(s.x * r), s.y};
        // The start comes from the same rounded length, so the fill ends at the far edge: width
        // 101 at ratio 0.5 gives 51 pixels starting at 50.
        case FillMode::EndToBegin: return {s.x - std::round(s.x * r), 0, std::round(s.x * r), s.y};
        case FillMode::TopToBottom: return {0, 0, s.x, std::round(s.y * r)};
        case FillMode::BottomToTop: return {0, s.y - std::round(s.y * r), s.x, std::round(s.y * r)};
    }
    return {};
}

void ProgressBar::DrawControl(Painter& painter) {
    if (const StyleBoxPtr bg = GetThemeStylebox("background")) bg->Draw(painter, Rect2({0, 0}, GetSize()));
    const Rect2 fill = GetFillRect();
    // At ratio 0 the fill style is not drawn at all.
    if (fill.size.x > 0 && fill.size.y > 0)
        if (const StyleBoxPtr fg = GetThemeStylebox("fill")) fg->Draw(painter, fill);
    if (_ShowPercentage) {
        if (const FontPtr font = GetThemeFont()) {
            const std::string text = std::to_string(int(std::round(GetRatio() * 100.0))) + "%";
            TextLayout layout;
            font->Layout(text, GetThemeFontSize(), {}, layout);
            painter.DrawText(layout, ((GetSize() - layout.size) * 0.5f), GetThemeColor("font_color"), GetThemeColor("font_outline_color"));
        }
    }
}

} // namespace Engine
