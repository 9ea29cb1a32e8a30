/*
 * Places a picture in a rectangle and draws the button with the picture for its state. DrawControl
 * asks GetCurrentTexture for the picture, has PlaceTexture work out the target and source
 * rectangles, then draws the focus picture on top by the same route.
 */
#include "Engine/UI/TextureButton.h"

#include "Engine/Canvas/Painter.h"

namespace Engine {

Rect2 PlaceTexture(TextureButton::StretchMode mode, Vector2 size, Rect2 area, Rect2& region) {
    using M = TextureButton::StretchMode;
    region = Rect2({0, 0}, size);
    // An empty picture would make the aspect modes divide by zero.
    if (size.x <= 0 || size.y <= 0) return area;
    switch (mode) {
        case M::Scale:
        case M::Tile: return area;
        case M::Keep: return {area.position, size};
        case M::KeepCentered: return {area.position + ((area.size - size) * 0.5f), size};
        case M::KeepAspect:
        case M::KeepAspectCentered: {
            // The smaller ratio fits both axes: a 100x50 picture in a 200x200 area gets s = 2 and
            // becomes 200x100, moved down by 50 when centred.
            const float s = std::min(area.size.x / size.x, area.size.y / size.y);
            const Vector2 fitted = size * s;
            const Vector2 offset = mode == M::KeepAspectCentered ? (area.size - fitted) * 0.5f : Vector2{};
            return {area.position + offset, fitted};
        }
        case M::KeepAspectCovered: {
            // The larger ratio fills both axes, so the source is cropped instead: 100x50 in
            // 200x200 gets s = 4 and shows the 50x50 region starting at x = 25.
            const float s = std::max(area.size.x / size.x, area.size.y / size.y);
            const Vector2 shown = area.size / s;
            region = Rect2((size - shown) * 0.5f, shown);
            return area;
        }
    }
    return area;
}

TextureButton::TextureButton(std::string name) : BaseButton(name.empty() ? "TextureButton" : std::move(name)) {
    SetThemeTypes("TextureButton");
}

void TextureButton::SetTextureNormal(TexturePtr t) {
    _Normal = std::move(t);
    UpdateMinimumSize();
    QueueRedraw();
}

void TextureButton::SetIgnoreTextureSize(bool ignore) {
    _IgnoreSize = ignore;
    UpdateMinimumSize();
}

Vector2 TextureButton::GetMinimumSize() const {
    // A zero minimum lets layout make the button smaller than its picture.
    if (_IgnoreSize) return {};
    if (_Normal) return _Normal->Size();
    if (_Pressed) return _Pressed->Size();
    if (_Hover) return _Hover->Size();
    return {};
}

TexturePtr TextureButton::GetCurrentTexture() const {
    switch (GetDrawMode()) {
        case DrawMode::Disabled: return _Disabled ? _Disabled : _Normal;
        case DrawMode::Pressed:
        case DrawMode::HoverPressed:
            if (_Pressed) return _Pressed;
            // Without a pressed picture, a button pressed under the mouse keeps its hover picture;
            // otherwise the normal one is used, which may be null and then draws nothing.
            return (GetDrawMode() == DrawMode::HoverPressed && _Hover) ? _Hover : _Normal;
        case DrawMode::Hover: return _Hover ? _Hover : _Normal;
        default: return _Normal;
    }
}

void TextureButton::DrawControl(Painter& painter) {
    const Rect2 area({0, 0}, GetSize());
    auto draw = [&](const TexturePtr& t) {
        if (!t) return;
        Rect2 region;
        const Rect2 dst = PlaceTexture(_Stretch, t->Size(), area, region);
        painter.DrawTextureRect(t, dst, region, Colors::White, _FlipH, _FlipV);
    };
    draw(GetCurrentTexture());
    if (HasFocus()) draw(_Focused);
}

} // namespace Engine
