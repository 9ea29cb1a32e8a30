/*
 * Lays out a text string in a box and draws it as glyph quads. Setters that affect the layout mark
 * it stale, and the next size query, bounds query or draw rebuilds it once through Relayout.
 * Colours, vertical alignment and clipping are read at draw time, so they never force a rebuild.
 * Origin reads the finished layout, so Relayout has to run first.
 */
#include "Engine/Canvas/Label2D.h"

#include "Engine/Canvas/FontCache.h"
#include "Engine/Canvas/Painter.h"

namespace Engine {

Label2D::Label2D(std::string name) : Node2D(name.empty() ? "Label2D" : std::move(name)) {}

void Label2D::SetText(std::string text) {
    if (text == _Text) return;
    _Text = std::move(text);
    _Dirty = true;
}

void Label2D::SetFont(FontPtr font) {
    _Font = std::move(font);
    _Dirty = true;
}

FontPtr Label2D::GetFont() const { return _Font ? _Font : FontCache::Global().Default(); }

void Label2D::SetFontSize(int size) {
    // Clamped before the comparison, so asking again for a size beyond the limit changes nothing
    // and keeps the layout.
    size = std::clamp(size, Font::MinSize, Font::MaxSize);
    if (size == _FontSize) return;
    _FontSize = size;
    _Dirty = true;
}

void Label2D::SetOutline(int size, Color color) {
    // The colour is stored even when the size is unchanged, because Draw reads it directly and the
    // layout does not depend on it.
    _OutlineColor = color;
    if (std::max(0, size) == _OutlineSize) return;
    _OutlineSize = std::max(0, size);
    _Dirty = true;
}

void Label2D::SetSize(Vector2 size) {
    if (size == _Size) return;
    _Size = size;
    _Dirty = true;
}

void Label2D::SetHorizontalAlignment(HorizontalAlignment a) {
    if (a == _HAlign) return;
    _HAlign = a;
    _Dirty = true;
}

void Label2D::SetAutowrap(bool wrap) {
    if (wrap == _Wrap) return;
    _Wrap = wrap;
    _Dirty = true;
}

void Label2D::Relayout() const {
    if (!_Dirty) return;
    // Cleared before the font is known: with no font at hand the empty layout stands until the
    // next change marks it stale.
    _Dirty = false;
    const FontPtr font = GetFont();
    if (!font) {
        _Layout = {};
        return;
    }
    TextLayoutOptions options;
    options.maxWidth = _Size.x;
    options.wrap = _Wrap;
    options.align = _HAlign;
    options.outline = _OutlineSize;
    font->Layout(_Text, _FontSize, options, _Layout);
}

Vector2 Label2D::GetTextSize() {
    Relayout();
    return _Layout.size;
}

int Label2D::GetLineCount() {
    Relayout();
    return _Layout.lineCount;
}

// Offset of the laid-out text from the node's position. In a box 100 high, text 40 high leaves 60
// of room: centred it starts at 30, at the bottom at 60. Text taller than the box gives negative
// room and starts above it. Rounding down keeps centred offsets whole.
Vector2 Label2D::Origin() const {
    Vector2 origin;
    if (_Size.y > 0 && _VAlign != VerticalAlignment::Top) {
        const float room = _Size.y - _Layout.size.y;
        origin.y = _VAlign == VerticalAlignment::Center ? std::floor(room * 0.5f) : room;
    }
    if (_Size.x <= 0 && _HAlign != HorizontalAlignment::Left) {
        // no box: align around the position
        origin.x = _HAlign == HorizontalAlignment::Center ? -std::floor(_Layout.size.x * 0.5f) : -_Layout.size.x;
    }
    return origin;
}

std::optional<Rect2> Label2D::GetDrawRect() const {
    Relayout();
    const float margin = float(_OutlineSize) + 2.0f;
    Rect2 r(Origin(), Vector2(std::max(_Layout.size.x, _Size.x), std::max(_Layout.size.y, _Size.y)));
    return r.Grow(margin);
}

void Label2D::Draw(Painter& painter) {
    if (_Text.empty()) return;
    Relayout();
    const Vector2 origin = Origin();
    const bool clip = _Clip && _Size.x > 0 && _Size.y > 0;
    if (clip) {
        // clip rectangles are axis-aligned in canvas coordinates
        const Transform2D& t = painter.GetTransform();
        // A negative scale can put the second corner left of or above the first, so the minimum
        // and the absolute size are taken. Mirrored in x, a 100 x 20 box at the origin maps to
        // corners (0, 0) and (-100, 20), and clips from (-100, 0).
        const Vector2 a = t.Xform({0, 0}), b = t.Xform(_Size);
        painter.PushClip(Rect2(Vector2(std::min(a.x, b.x), std::min(a.y, b.y)), (b - a).Abs()));
    }
    painter.DrawText(_Layout, origin, _Color * GetSelfModulate(), _OutlineColor * GetSelfModulate());
    if (clip) painter.PopClip();
}

bool Label2D::SetProperty(std::string_view name, const Variant& value) {
    if (name.find(':') != std::string_view::npos && name.rfind("font_color", 0) != 0) return Node2D::SetProperty(name, value);
    // A known name with a value of the wrong type fails its test and falls through to the base
    // class.
    if (name == "text" && std::holds_alternative<std::string>(value)) SetText(std::get<std::string>(value));
    else if (name == "font_color" && std::holds_alternative<Color>(value)) _Color = std::get<Color>(value);
    else if (name.rfind("font_color:", 0) == 0) {
        // One part is changed in a copy of the colour, so a refused part leaves the label as it
        // was; 11 is the length of "font_color:".
        Variant whole = _Color;
        if (!SetSubProperty(whole, name.substr(11), value)) return false;
        _Color = std::get<Color>(whole);
    } else if (name == "outline_color" && std::holds_alternative<Color>(value)) _OutlineColor = std::get<Color>(value);
    else if (name == "font_size") SetFontSize(int(VariantToDouble(value, _FontSize)));
    else if (name == "size" && std::holds_alternative<Vector2>(value)) SetSize(std::get<Vector2>(value));
    else return Node2D::SetProperty(name, value);
    return true;
}

Variant Label2D::GetProperty(std::string_view name) const {
    if (name == "text") return _Text;
    if (name == "font_color") return _Color;
    if (name == "outline_color") return _OutlineColor;
    if (name == "font_size") return std::int64_t(_FontSize);
    if (name == "size") return _Size;
    return Node2D::GetProperty(name);
}

} // namespace Engine
