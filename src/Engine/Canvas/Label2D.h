// Text on the canvas: a box of a given size at the node's position, with horizontal and
// vertical alignment, word wrapping, clipping to the box and an outline. The layout is kept
// until the text, font, size or box changes, so a label costs nothing but its quads per frame.
// Without a font the default font is used. Properties: "text", "font_color" (and parts),
// "outline_color", "font_size", "size".
#pragma once

#include "Engine/Canvas/Font.h"
#include "Engine/Canvas/Node2D.h"

namespace Engine {

enum class VerticalAlignment { Top, Center, Bottom };

class Label2D : public Node2D {
public:
    explicit Label2D(std::string name = {});

    void SetText(std::string text);
    const std::string& GetText() const { return _Text; }
    void SetFont(FontPtr font);
    FontPtr GetFont() const;
    void SetFontSize(int size);
    int GetFontSize() const { return _FontSize; }
    void SetFontColor(Color c) { _Color = c; }
    Color GetFontColor() const { return _Color; }
    void SetOutline(int size, Color color);
    int GetOutlineSize() const { return _OutlineSize; }
    // Box size; zero width means as wide as the text.
    void SetSize(Vector2 size);
    Vector2 GetSize() const { return _Size; }
    void SetHorizontalAlignment(HorizontalAlignment a);
    HorizontalAlignment GetHorizontalAlignment() const { return _HAlign; }
    void SetVerticalAlignment(VerticalAlignment a) { _VAlign = a; }
    void SetAutowrap(bool wrap);
    bool IsAutowrap() const { return _Wrap; }
    void SetClipText(bool clip) { _Clip = clip; }
    bool IsClippingText() const { return _Clip; }

    // Size of the laid-out text (lines x line height).
    Vector2 GetTextSize();
    int GetLineCount();
    std::optional<Rect2> GetDrawRect() const override;

    bool SetProperty(std::string_view name, const Variant& value) override;
    Variant GetProperty(std::string_view name) const override;

protected:
    void Draw(Painter& painter) override;

private:
    void Relayout() const;
    Vector2 Origin() const;

    std::string _Text;
    FontPtr _Font;
    int _FontSize = 16;
    Color _Color = Colors::White;
    Color _OutlineColor = Colors::Black;
    int _OutlineSize = 0;
    Vector2 _Size;
    HorizontalAlignment _HAlign = HorizontalAlignment::Left;
    VerticalAlignment _VAlign = VerticalAlignment::Top;
    bool _Wrap = false;
    bool _Clip = false;
    mutable bool _Dirty = true;
    mutable TextLayout _Layout;
};

} // namespace Engine
