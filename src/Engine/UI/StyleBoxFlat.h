// A flat style box: a background colour with borders of their own widths and colour, rounded
// corners and an optional soft shadow. Its default content margins are the border widths.
#pragma once

#include "Engine/UI/StyleBox.h"

namespace Engine {

class StyleBoxFlat : public StyleBox {
public:
    StyleBoxFlat() = default;
    explicit StyleBoxFlat(Color background) : _Background(background) {}

    void Draw(Painter& painter, Rect2 rect) const override;
    StyleBoxPtr Duplicate() const override { return std::make_shared<StyleBoxFlat>(*this); }

    void SetBgColor(Color c) { _Background = c; }
    Color GetBgColor() const { return _Background; }
    void SetDrawCenter(bool on) { _DrawCenter = on; }
    void SetBorderWidth(Side side, float width) { _Border[side] = std::max(0.0f, width); }
    void SetBorderWidthAll(float width) { _Border = {width, width, width, width}; }
    float GetBorderWidth(Side side) const { return _Border[side]; }
    void SetBorderColor(Color c) { _BorderColor = c; }
    Color GetBorderColor() const { return _BorderColor; }
    // Corners in order top-left, top-right, bottom-right, bottom-left.
    void SetCornerRadius(int corner, float radius) { _Radius[corner & 3] = std::max(0.0f, radius); }
    void SetCornerRadiusAll(float radius) { _Radius = {radius, radius, radius, radius}; }
    float GetCornerRadius(int corner) const { return _Radius[corner & 3]; }
    void SetShadow(Color color, float size, Vector2 offset = {}) {
        _ShadowColor = color;
        _ShadowSize = std::max(0.0f, size);
        _ShadowOffset = offset;
    }
    // Grows the drawn panel beyond the control's rectangle (not the content area).
    void SetExpandMarginAll(float margin) { _Expand = margin; }

protected:
    float DefaultMargin(Side side) const override { return _Border[side]; }

private:
    Color _Background{0.2f, 0.2f, 0.2f, 1.0f};
    Color _BorderColor{0.8f, 0.8f, 0.8f, 1.0f};
    Color _ShadowColor{0, 0, 0, 0.6f};
    std::array<float, 4> _Border{0, 0, 0, 0};
    std::array<float, 4> _Radius{0, 0, 0, 0};
    float _ShadowSize = 0.0f;
    Vector2 _ShadowOffset;
    float _Expand = 0.0f;
    bool _DrawCenter = true;
};

} // namespace Engine
