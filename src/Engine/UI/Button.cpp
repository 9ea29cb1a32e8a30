/*
 * Measures and draws a button made of an optional state picture, an icon and a text. Setters mark
 * caches stale; Relayout rebuilds the text layout and GetMinimumSize the cached size only when
 * next asked. DrawControl takes the style's content rectangle and lets the state picture, then the
 * icon, cut their space from it before the text is placed in what remains. The caches are mutable
 * because the const measuring methods fill them.
 */
#include "Engine/UI/Button.h"

#include "Engine/Canvas/Painter.h"
#include "Engine/UI/StyleBox.h"
#include "Engine/UI/Theme.h"

namespace Engine {

Button::Button(std::string name, std::string text) : BaseButton(name.empty() ? "Button" : std::move(name)) {
    SetThemeTypes("Button");
    SetText(std::move(text));
}

void Button::SetText(std::string text) {
    _Text = std::move(text);
    Refresh();
}

void Button::Refresh() {
    _MinDirty = true;
    std::string shown = Translated(_Text);
    // A locale change that leaves the shown text as it was costs no new layout, unless one is
    // already pending.
    if (shown == _Displayed && !_Dirty) return;
    _Displayed = std::move(shown);
    _Dirty = true;
    UpdateMinimumSize();
    QueueRedraw();
}

void Button::OnLocaleChanged() { Refresh(); }

void Button::SetIcon(TexturePtr icon) {
    _MinDirty = true;
    _Icon = std::move(icon);
    UpdateMinimumSize();
    QueueRedraw();
}

void Button::SetIconAlignment(HorizontalAlignment a) {
    _IconAlign = a;
    QueueRedraw();
}

void Button::SetIconMaxWidth(int width) {
    _MinDirty = true;
    _IconMaxWidth = width;
    UpdateMinimumSize();
}

void Button::SetExpandIcon(bool on) {
    _MinDirty = true;
    _ExpandIcon = on;
    UpdateMinimumSize();
}

void Button::SetTextAlignment(HorizontalAlignment a) {
    _TextAlign = a;
    QueueRedraw();
}

void Button::SetFlat(bool flat) {
    _Flat = flat;
    QueueRedraw();
}

void Button::SetClipText(bool clip) {
    _MinDirty = true;
    _Clip = clip;
    UpdateMinimumSize();
}

// Must run before _Layout is read; it does nothing while the layout is current. Without a theme
// font the layout is emptied, so no stale text remains.
void Button::Relayout() const {
    if (!_Dirty) return;
    _Dirty = false;
    if (const FontPtr font = GetThemeFont()) {
        TextLayoutOptions options;
        options.outline = std::max(0, GetThemeConstant("outline_size"));
        font->Layout(_Displayed, GetThemeFontSize(), options, _Layout);
    } else {
        _Layout = {};
    }
}

Vector2 Button::IconSize(float available) const {
    if (!_Icon) return {};
    Vector2 s = _Icon->Size();
    // The height is fitted first and the width limit applied after, both keeping the proportions:
    // a 64x32 icon with 16 available becomes 32x16, and a limit of 24 then makes it 24x12.
    if (_ExpandIcon && available > 0.0f && s.y > 0.0f) s = s * (available / s.y);
    // A negative _IconMaxWidth defers to the theme, while 0 means no limit.
    const int maxWidth = _IconMaxWidth >= 0 ? _IconMaxWidth : GetThemeConstant("icon_max_width");
    if (maxWidth > 0 && s.x > float(maxWidth)) s = s * (float(maxWidth) / s.x);
    return {std::round(s.x), std::round(s.y)};
}

const char* Button::StyleName(DrawMode mode) const {
    switch (mode) {
        case DrawMode::Pressed: return "pressed";
        case DrawMode::Hover: return "hover";
        case DrawMode::HoverPressed: return "hover_pressed";
        case DrawMode::Disabled: return "disabled";
        default: return "normal";
    }
}

Vector2 Button::GetMinimumSize() const {
    // the state picture of a check box may differ in size between on, off and disabled
    if (!_MinDirty && _MinThemeGeneration == Theme::DefaultGeneration() && _MinDisabled == IsDisabled() &&
        _MinPressed == IsPressed())
        return _MinSize;
    _MinDirty = false;
    _MinThemeGeneration = Theme::DefaultGeneration();
    _MinDisabled = IsDisabled();
    _MinPressed = IsPressed();
    Relayout();
    const float sep = float(GetThemeConstant("h_separation"));
    // Clipped text asks for no width but keeps its height, so the button can shrink below its
    // text.
    Vector2 content = _Clip ? Vector2(0, _Layout.size.y) : _Layout.size;
    if (_Displayed.empty()) content = {};
    // Parts sit side by side, with a separation only after something that has width: text 80x20
    // and an icon 16x24 with separation 4 give 100x24.
    auto add = [&](Vector2 part) {
        if (part.x <= 0) return;
        content.x += part.x + (content.x > 0 ? sep : 0.0f);
        content.y = std::max(content.y, part.y);
    };
    // An expanding icon is left out, since its size follows from the button's height and cannot
    // also decide it.
    if (_Icon && !_ExpandIcon) add(IconSize(0));
    if (const TexturePtr state = StateIcon()) add(state->Size());
    // The "normal" style is used in every state, so hovering does not change the margins counted
    // here.
    if (const StyleBoxPtr style = GetThemeStylebox("normal")) content += style->GetMinimumSize();
    _MinSize = content;
    return content;
}

void Button::DrawControl(Painter& painter) {
    const DrawMode mode = GetDrawMode();
    const Rect2 whole({0, 0}, GetSize());
    StyleBoxPtr style = GetThemeStylebox(StyleName(mode));
    // A theme without a style for this state falls back to the normal one.
    if (!style) style = GetThemeStylebox("normal");
    if (style && !_Flat) style->Draw(painter, whole);
    // A flat button still takes its margins from the style, so its content does not shift.
    Rect2 area = style ? style->ContentRect(whole) : whole;

    const float sep = float(GetThemeConstant("h_separation"));
    if (const TexturePtr state = StateIcon()) {
        const Vector2 s = state->Size();
        const float y = area.position.y + std::floor((area.size.y - s.y) * 0.5f);
        if (StateIconOnRight()) {
            painter.DrawTextureRect(state, Rect2({area.End().x - s.x, y}, s));
            area.size.x -= s.x + sep;
        } else {
            painter.DrawTextureRect(state, Rect2({area.position.x, y}, s));
            area.position.x += s.x + sep;
            area.size.x -= s.x + sep;
        }
    }
    if (_Icon) {
        // The height left inside the style's margins is what an expanding icon fills.
        const Vector2 s = IconSize(area.size.y);
        const Color tint = GetThemeColor(mode == DrawMode::Disabled ? "icon_disabled_color" : "icon_normal_color");
        const float y = area.position.y + std::floor((area.size.y - s.y) * 0.5f);
        float x = area.position.x;
        if (_IconAlign == HorizontalAlignment::Right) x = area.End().x - s.x;
        else if (_IconAlign == HorizontalAlignment::Center && _Displayed.empty()) x += std::floor((area.size.x - s.x) * 0.5f);
        painter.DrawTextureRect(_Icon, Rect2({x, y}, s), {}, tint);
        if (_IconAlign == HorizontalAlignment::Left) {
            area.position.x += s.x + sep;
            area.size.x -= s.x + sep;
        } else if (_IconAlign == HorizontalAlignment::Right) {
            area.size.x -= s.x + sep;
        }
    }
    if (!_Displayed.empty()) {
        Relayout();
        const char* colour = "font_color";
        switch (mode) {
            case DrawMode::Pressed: colour = "font_pressed_color"; break;
            case DrawMode::Hover: colour = "font_hover_color"; break;
            case DrawMode::HoverPressed: colour = "font_hover_pressed_color"; break;
            case DrawMode::Disabled: colour = "font_disabled_color"; break;
            default: colour = HasFocus() ? "font_focus_color" : "font_color"; break;
        }
        Vector2 pos = area.position;
        if (_TextAlign == HorizontalAlignment::Center) pos.x += std::floor((area.size.x - _Layout.size.x) * 0.5f);
        else if (_TextAlign == HorizontalAlignment::Right) pos.x = area.End().x - _Layout.size.x;
        pos.y += std::floor((area.size.y - _Layout.size.y) * 0.5f);
        if (_Clip) {
            // The clip rectangle is built from transformed corners; taking the smaller coordinates
            // and the absolute size keeps it valid under a mirroring transform.
            const Transform2D& t = painter.GetTransform();
            const Vector2 a = t.Xform(area.position), b = t.Xform(area.End());
            painter.PushClip(Rect2({std::min(a.x, b.x), std::min(a.y, b.y)}, (b - a).Abs()));
        }
        painter.DrawText(_Layout, pos, GetThemeColor(colour), GetThemeColor("font_outline_color"));
        if (_Clip) painter.PopClip();
    }
    // Drawn last and over the whole button, so the focus style lies on top of the content.
    if (HasFocus() && mode != DrawMode::Disabled)
        if (const StyleBoxPtr focus = GetThemeStylebox("focus")) focus->Draw(painter, whole);
}

} // namespace Engine
