/*
 * Picks a source rectangle from the texture and a local destination of the same size, then passes
 * both to the painter with the flips. SourceRect decides the region and frame, GetRect builds the
 * placement from its size, and Draw and GetDrawRect both rest on these. Changing region or frame
 * counts therefore changes the drawn size as well.
 */
#include "Engine/Canvas/Sprite2D.h"

#include "Engine/Canvas/Painter.h"
#include "Engine/Canvas/TextureVariants.h"

namespace Engine {

Sprite2D::Sprite2D(std::string name) : Node2D(name.empty() ? "Sprite2D" : std::move(name)) {}

// The frame count setters keep both counts at 1 or more, so the upper bound is never below 0. They
// also call this again, which pulls the frame back in when the sheet shrinks.
void Sprite2D::SetFrame(int frame) { _Frame = std::clamp(frame, 0, _HFrames * _VFrames - 1); }

Rect2 Sprite2D::SourceRect() const {
    if (!_Texture) return {};
    Rect2 base = _RegionEnabled ? _Region : Rect2({0, 0}, _Texture->Size());
    if (_HFrames == 1 && _VFrames == 1) return base;
    const Vector2 cell(base.size.x / float(_HFrames), base.size.y / float(_VFrames));
    // Frames run row by row. A 128x64 texture with 4 x 2 frames has 32x32 cells; frame 6 is column
    // 2, row 1, so it starts at (64, 32). With a region enabled the cells divide the region and
    // are offset by its position.
    return {base.position + Vector2(float(_Frame % _HFrames) * cell.x, float(_Frame / _HFrames) * cell.y), cell};
}

Rect2 Sprite2D::GetRect() const {
    const Rect2 src = SourceRect();
    Vector2 origin = _Offset;
    if (_Centered) origin -= src.size * 0.5f;
    return {origin, src.size};
}

std::optional<Rect2> Sprite2D::GetDrawRect() const {
    if (!_Texture) return Rect2{};
    // room for an outline effect
    return GetRect().Grow(float(TextureVariants::MaxOutline));
}

void Sprite2D::Draw(Painter& painter) {
    if (!_Texture) return;
    const Rect2 src = SourceRect();
    // An empty region or texture has nothing to sample.
    if (src.size.x <= 0 || src.size.y <= 0) return;
    Rect2 dst = GetRect();
    if (_Centered) {
        // whole pixels, so odd-sized pictures stay crisp
        dst.position = {std::floor(dst.position.x), std::floor(dst.position.y)};
    }
    painter.DrawTextureRect(_Texture, dst, src, GetSelfModulate(), _FlipH, _FlipV);
}

bool Sprite2D::SetProperty(std::string_view name, const Variant& value) {
    // The current frame is the fallback for the conversion, and SetFrame clamps the result.
    if (name == "frame") SetFrame(int(VariantToDouble(value, _Frame)));
    else if (name == "flip_h") _FlipH = VariantToDouble(value) != 0.0;
    else if (name == "flip_v") _FlipV = VariantToDouble(value) != 0.0;
    else if (name == "centered") _Centered = VariantToDouble(value) != 0.0;
    else if (name == "offset" && std::holds_alternative<Vector2>(value)) _Offset = std::get<Vector2>(value);
    else return Node2D::SetProperty(name, value);
    return true;
}

Variant Sprite2D::GetProperty(std::string_view name) const {
    if (name == "frame") return std::int64_t(_Frame);
    if (name == "flip_h") return _FlipH;
    if (name == "flip_v") return _FlipV;
    if (name == "centered") return _Centered;
    if (name == "offset") return _Offset;
    return Node2D::GetProperty(name);
}

} // namespace Engine
