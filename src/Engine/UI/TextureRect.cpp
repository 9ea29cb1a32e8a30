/*
 * Shows one picture, repeated as tiles or placed once by PlaceTexture. Tiling is done here because
 * PlaceTexture treats Tile like Scale.
 */
#include "Engine/UI/TextureRect.h"

#include "Engine/Canvas/Painter.h"

namespace Engine {

TextureRect::TextureRect(std::string name) : Control(name.empty() ? "TextureRect" : std::move(name)) {
    SetThemeTypes("TextureRect");
    SetMouseFilter(MouseFilter::Pass);
}

void TextureRect::SetTexture(TexturePtr texture) {
    _Texture = std::move(texture);
    UpdateMinimumSize();
    QueueRedraw();
}

void TextureRect::SetIgnoreTextureSize(bool ignore) {
    _IgnoreSize = ignore;
    UpdateMinimumSize();
}

Vector2 TextureRect::GetMinimumSize() const { return (_Texture && !_IgnoreSize) ? _Texture->Size() : Vector2{}; }

void TextureRect::DrawControl(Painter& painter) {
    if (!_Texture) return;
    const Rect2 area({0, 0}, GetSize());
    if (_Stretch == StretchMode::Tile) {
        const Vector2 t = _Texture->Size();
        // A tile with no width or height would never advance the loops below.
        if (t.x <= 0 || t.y <= 0) return;
        for (float y = 0; y < area.size.y; y += t.y)
            for (float x = 0; x < area.size.x; x += t.x) {
                // Tiles at the right and bottom are cropped, not squeezed, as source and target
                // share one size: 64 wide tiles across 150 start at 0, 64 and 128, the last 22
                // wide.
                const Vector2 part{std::min(t.x, area.size.x - x), std::min(t.y, area.size.y - y)};
                painter.DrawTextureRect(_Texture, Rect2({x, y}, part), Rect2({0, 0}, part), Colors::White, _FlipH, _FlipV);
            }
        return;
    }
    Rect2 region;
    const Rect2 dst = PlaceTexture(_Stretch, _Texture->Size(), area, region);
    painter.DrawTextureRect(_Texture, dst, region, Colors::White, _FlipH, _FlipV);
}

} // namespace Engine
