// A style box: how a control's panel is drawn in a rectangle, and the content margins that
// keep the control's content off its edges. Style boxes are shared by the theme; a control
// that changes one for itself (a focus border tween) duplicates it first.
#pragma once

#include <array>
#include <memory>

#include "Engine/Core/Math.h"
#include "Engine/UI/Control.h"

namespace Engine {

class Painter;

class StyleBox {
public:
    virtual ~StyleBox() = default;
    virtual void Draw(Painter& painter, Rect2 rect) const = 0;
    virtual StyleBoxPtr Duplicate() const = 0;

    // A negative content margin means the style box's own default (its border, its patch).
    void SetContentMargin(Side side, float margin) { _ContentMargins[side] = margin; }
    void SetContentMarginAll(float margin) { _ContentMargins = {margin, margin, margin, margin}; }
    float GetContentMargin(Side side) const { return _ContentMargins[side]; }
    // The margin in force on a side.
    float GetMargin(Side side) const {
        return _ContentMargins[side] >= 0.0f ? _ContentMargins[side] : DefaultMargin(side);
    }
    Vector2 GetMinimumSize() const {
        return {GetMargin(SideLeft) + GetMargin(SideRight), GetMargin(SideTop) + GetMargin(SideBottom)};
    }
    // The rectangle left for content inside `rect`.
    Rect2 ContentRect(Rect2 rect) const {
        const Vector2 lt{GetMargin(SideLeft), GetMargin(SideTop)};
        return {rect.position + lt, rect.size - GetMinimumSize()};
    }

protected:
    virtual float DefaultMargin(Side) const { return 0.0f; }
    std::array<float, 4> _ContentMargins{-1, -1, -1, -1};
};

// Draws nothing; only its content margins count.
class StyleBoxEmpty : public StyleBox {
public:
    void Draw(Painter&, Rect2) const override {}
    StyleBoxPtr Duplicate() const override { return std::make_shared<StyleBoxEmpty>(*this); }
};

} // namespace Engine
