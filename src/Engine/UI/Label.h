// A line or block of plain text in the theme's font, colour and size ("font", "font_size",
// "font_color", "font_outline_color", "outline_size", "line_spacing" of type "Label"), with
// horizontal and vertical alignment, word wrapping at the label's width, clipping, upper-casing
// and translation of a text that is a translation key (re-translated when the locale changes).
#pragma once

#include <cstdint>

#include "Engine/Canvas/Font.h"
#include "Engine/UI/Control.h"

namespace Engine {

enum class VerticalAlignment { Top, Center, Bottom };

class Label : public Control {
public:
    explicit Label(std::string name = {}, std::string text = {});

    void SetText(std::string text);
    const std::string& GetText() const { return _Text; }
    // The text as drawn: translated and upper-cased as asked.
    const std::string& GetDisplayedText() const { return _Displayed; }
    void SetHorizontalAlignment(HorizontalAlignment a);
    HorizontalAlignment GetHorizontalAlignment() const { return _HAlign; }
    void SetVerticalAlignment(VerticalAlignment a);
    void SetAutowrap(bool wrap);
    bool IsAutowrap() const { return _Wrap; }
    // The text is cut at the label's edges and asks for no width.
    void SetClipText(bool clip);
    void SetUppercase(bool upper);
    // Shorthands for the theme overrides of this label.
    void SetFontSize(int size) { AddThemeFontSizeOverride("font_size", size); }
    void SetFontColor(Color color) { AddThemeColorOverride("font_color", color); }
    void SetOutline(int size, Color color);

    int GetLineCount() const;
    Vector2 GetTextSize() const;
    Vector2 GetMinimumSize() const override;

protected:
    void DrawControl(Painter& painter) override;
    void OnResized() override;
    void OnThemeChanged() override;
    void OnLocaleChanged() override;

private:
    void Refresh();
    void Relayout() const;
    // The minimum size worked out afresh from the theme and the text.
    Vector2 MeasureMinimumSize() const;

    std::string _Text, _Displayed;
    HorizontalAlignment _HAlign = HorizontalAlignment::Left;
    VerticalAlignment _VAlign = VerticalAlignment::Top;
    bool _Wrap = false, _Clip = false, _Upper = false;
    mutable TextLayout _Layout;
    mutable bool _Dirty = true;
    mutable float _LaidWidth = -1.0f;
    // The minimum size as last worked out, kept until the text, the looks, the parent, the
    // default theme or (wrapping) the width change: a damage number moved by its tween asks for
    // it at every step.
    mutable Vector2 _MinSize;
    mutable bool _MinDirty = true;
    mutable std::uint64_t _MinThemeGeneration = 0;
    mutable const Node* _MinParent = nullptr;
    mutable float _MinWidth = 0.0f;
};

} // namespace Engine
