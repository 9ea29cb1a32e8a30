// A picture on the canvas: a texture, or a region of it, or one frame of a sheet of
// hframes x vframes frames; centred on its position or placed by its top-left corner, with an
// offset and flips. A missing texture draws nothing; a texture that failed to load is the
// magenta placeholder. Properties: "frame", "flip_h", "flip_v", "offset", "centered".
#pragma once

#include "Engine/Canvas/Node2D.h"
#include "Engine/Canvas/Texture.h"

namespace Engine {

class Sprite2D : public Node2D {
public:
    explicit Sprite2D(std::string name = {});

    void SetTexture(TexturePtr texture) { _Texture = std::move(texture); }
    const TexturePtr& GetTexture() const { return _Texture; }
    void SetCentered(bool centered) { _Centered = centered; }
    bool IsCentered() const { return _Centered; }
    void SetOffset(Vector2 offset) { _Offset = offset; }
    Vector2 GetOffset() const { return _Offset; }
    void SetFlipH(bool flip) { _FlipH = flip; }
    bool IsFlippedH() const { return _FlipH; }
    void SetFlipV(bool flip) { _FlipV = flip; }
    bool IsFlippedV() const { return _FlipV; }
    void SetHFrames(int n) { _HFrames = std::max(1, n); SetFrame(_Frame); }
    int GetHFrames() const { return _HFrames; }
    void SetVFrames(int n) { _VFrames = std::max(1, n); SetFrame(_Frame); }
    int GetVFrames() const { return _VFrames; }
    // Clamped to the sheet.
    void SetFrame(int frame);
    int GetFrame() const { return _Frame; }
    void SetRegion(bool enabled, Rect2 region = {}) { _RegionEnabled = enabled; _Region = region; }
    bool IsRegionEnabled() const { return _RegionEnabled; }
    Rect2 GetRegionRect() const { return _Region; }

    // The drawn rectangle in local coordinates (before flips).
    Rect2 GetRect() const;
    std::optional<Rect2> GetDrawRect() const override;

    bool SetProperty(std::string_view name, const Variant& value) override;
    Variant GetProperty(std::string_view name) const override;

protected:
    void Draw(Painter& painter) override;

private:
    Rect2 SourceRect() const;

    TexturePtr _Texture;
    bool _Centered = true;
    Vector2 _Offset;
    bool _FlipH = false, _FlipV = false;
    int _HFrames = 1, _VFrames = 1, _Frame = 0;
    bool _RegionEnabled = false;
    Rect2 _Region;
};

} // namespace Engine
