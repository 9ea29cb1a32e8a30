/*
 * Holds four patch margins, kept at zero or above, and leaves the drawing to DrawNinePatch over
 * the control's full size.
 */
#include "Engine/UI/NinePatchRect.h"

#include "Engine/UI/StyleBoxTexture.h"

namespace Engine {

NinePatchRect::NinePatchRect(std::string name) : Control(name.empty() ? "NinePatchRect" : std::move(name)) {
    SetMouseFilter(MouseFilter::Ignore);
}

void NinePatchRect::SetPatchMargin(Side side, float margin) {
    _Margins[side] = std::max(0.0f, margin);
    UpdateMinimumSize();
    QueueRedraw();
}

void NinePatchRect::SetPatchMarginAll(float margin) {
    for (int s = 0; s < 4; ++s) _Margins[s] = std::max(0.0f, margin);
    UpdateMinimumSize();
    QueueRedraw();
}

// Any smaller and opposite corners, drawn at their own size, would overlap: left and right margins
// of 8 need a width of 16.
Vector2 NinePatchRect::GetMinimumSize() const {
    return {_Margins[SideLeft] + _Margins[SideRight], _Margins[SideTop] + _Margins[SideBottom]};
}

void NinePatchRect::DrawControl(Painter& painter) {
    DrawNinePatch(painter, _Texture, Rect2({0, 0}, GetSize()), _Region, _Margins, _DrawCenter, Colors::White);
}

} // namespace Engine
