/*
 * Shows one text, translated and optionally upper-cased, and caches both its layout and its
 * minimum size. Setters change the source state and raise _Dirty for the layout or _MinDirty for
 * the minimum; Relayout and GetMinimumSize rebuild when next asked. Wrapping ties the height to
 * the width, so a resize can change the minimum size in turn.
 */
#include "Engine/UI/Label.h"

#include "Engine/Canvas/Painter.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/StyleBox.h"
#include "Engine/UI/TextUtf.h"
#include "Engine/UI/Theme.h"

namespace Engine {

Label::Label(std::string name, std::string text) : Control(name.empty() ? "Label" : std::move(name)) {
    SetThemeTypes("Label");
    SetMouseFilter(MouseFilter::Ignore);
    SetText(std::move(text));
}

void Label::SetText(std::string text) {
    if (text == _Text && !_Displayed.empty()) return;
    _Text = std::move(text);
    Refresh();
}

// Works from the untouched _Text, so switching upper case off or changing the language starts from
// the source again. Comparing the finished string avoids a new layout when the result is the same.
void Label::Refresh() {
    std::string shown = Translated(_Text);
    // by the rules of the language being shown (Turkish capitals keep the dot of their i)
    if (_Upper) shown = TextUtf::ToUpper(shown, TranslationServer::Get().GetLocale());
    if (shown == _Displayed) return;
    _Displayed = std::move(shown);
    _Dirty = _MinDirty = true;
    UpdateMinimumSize();
    QueueRedraw();
}

void Label::OnLocaleChanged() { Refresh(); }

void Label::OnThemeChanged() { _Dirty = _MinDirty = true; }

void Label::SetHorizontalAlignment(HorizontalAlignment a) {
    _HAlign = a;
    _Dirty = _MinDirty = true;
    QueueRedraw();
}

// Vertical alignment is just an offset applied in DrawControl, so neither cache is affected; the
// horizontal one is an input to the layout.
void Label::SetVerticalAlignment(VerticalAlignment a) {
    _VAlign = a;
    QueueRedraw();
}

void Label::SetAutowrap(bool wrap) {
    if (wrap == _Wrap) return;
    _Wrap = wrap;
    _Dirty = _MinDirty = true;
    UpdateMinimumSize();
}

void Label::SetClipText(bool clip) {
    if (clip == _Clip) return;
    _Clip = clip;
    _MinDirty = true;
    UpdateMinimumSize();
}

void Label::SetUppercase(bool upper) {
    if (upper == _Upper) return;
    _Upper = upper;
    Refresh();
}

void Label::SetOutline(int size, Color color) {
    AddThemeConstantOverride("outline_size", size);
    AddThemeColorOverride("font_outline_color", color);
}

void Label::OnResized() {
    if (_Wrap && GetSize().x != _LaidWidth) {
        _Dirty = _MinDirty = true;
        // The minimum size is announced only if the height really changed. Otherwise a resize from
        // the parent would set off another update for nothing.
        const float before = _Layout.size.y;
        Relayout();
        if (_Layout.size.y != before) UpdateMinimumSize();
    } else if (_HAlign != HorizontalAlignment::Left) {
        _Dirty = _MinDirty = true;
    }
}

void Label::Relayout() const {
    // Without wrapping the width does not influence line breaks, so a width change alone does not
    // force a rebuild.
    if (!_Dirty && (!_Wrap || _LaidWidth == GetSize().x)) return;
    _Dirty = false;
    _LaidWidth = GetSize().x;
    const FontPtr font = GetThemeFont();
    if (!font) {
        _Layout = {};
        return;
    }
    TextLayoutOptions options;
    options.wrap = _Wrap;
    // Kept at 1 or more when wrapping, because 0 is what an unwrapped label passes.
    options.maxWidth = _Wrap ? std::max(1.0f, GetSize().x) : 0.0f;
    options.align = _HAlign;
    options.outline = std::max(0, GetThemeConstant("outline_size"));
    font->Layout(_Displayed, GetThemeFontSize(), options, _Layout);
}

int Label::GetLineCount() const {
    Relayout();
    return _Layout.lineCount;
}

Vector2 Label::GetTextSize() const {
    Relayout();
    return _Layout.size;
}

Vector2 Label::GetMinimumSize() const {
    const float width = _Wrap ? GetSize().x : 0.0f;
    // The cached value holds while the default theme generation, the parent and, for a wrapping
    // label, the width are those it was measured with. Width is taken as 0 without wrapping, so
    // plain resizes keep the cache.
    if (!_MinDirty && _MinThemeGeneration == Theme::DefaultGeneration() && _MinParent == (IsTopLevel() ? nullptr : GetParent()) &&
        _MinWidth == width)
        return _MinSize;
    _MinSize = MeasureMinimumSize();
    _MinDirty = false;
    _MinThemeGeneration = Theme::DefaultGeneration();
    _MinParent = IsTopLevel() ? nullptr : GetParent();
    _MinWidth = width;
    return _MinSize;
}

Vector2 Label::MeasureMinimumSize() const {
    Vector2 extra;
    if (const StyleBoxPtr style = GetThemeStylebox("normal")) extra = style->GetMinimumSize();
    const FontPtr font = GetThemeFont();
    const float line = font ? font->LineHeight(GetThemeFontSize()) : 0.0f;
    // An empty label keeps the height of one line, so a layout does not jump when text arrives. A
    // style minimum of (8, 4) and a line of 20 give (8, 24).
    if (_Displayed.empty()) return extra + Vector2(0, line);
    Relayout();
    // a wrapping label has no width of its own; a clipping one shows one line of any width
    if (_Wrap) return extra + Vector2(1.0f, _Layout.size.y);
    if (_Clip) return extra + Vector2(0, line);
    return extra + _Layout.size;
}

void Label::DrawControl(Painter& painter) {
    Rect2 area({0, 0}, GetSize());
    if (const StyleBoxPtr style = GetThemeStylebox("normal")) {
        style->Draw(painter, area);
        area = style->ContentRect(area);
    }
    if (_Displayed.empty()) return;
    Relayout();
    Vector2 pos = area.position;
    const Vector2 text = _Layout.size;
    // A wrapped layout already received the width and the alignment, so shifting it here would
    // align it twice. For 41 wide text in 100, centring gives floor(29.5) = 29, a whole offset.
    if (!_Wrap) {
        if (_HAlign == HorizontalAlignment::Center) pos.x += std::floor((area.size.x - text.x) * 0.5f);
        else if (_HAlign == HorizontalAlignment::Right) pos.x += area.size.x - text.x;
    }
    if (_VAlign == VerticalAlignment::Center) pos.y += std::floor((area.size.y - text.y) * 0.5f);
    else if (_VAlign == VerticalAlignment::Bottom) pos.y += area.size.y - text.y;
    if (_Clip) {
        // The clip rectangle is built from transformed corners. A mirroring transform can swap
        // them, so the minimum and the absolute difference restore a proper origin and size.
        const Transform2D& t = painter.GetTransform();
        const Vector2 a = t.Xform(area.position), b = t.Xform(area.End());
        painter.PushClip(Rect2({std::min(a.x, b.x), std::min(a.y, b.y)}, (b - a).Abs()));
    }
    // The label's own tint (self_modulate) colours its text and outline, not its children.
    const Color self = GetSelfModulate();
    painter.DrawText(_Layout, pos, GetThemeColor("font_color") * self, GetThemeColor("font_outline_color") * self);
    if (_Clip) painter.PopClip();
}

} // namespace Engine
