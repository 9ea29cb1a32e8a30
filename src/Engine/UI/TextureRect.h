// A picture in a rectangle: scaled, tiled, kept at its size (at the corner or centred), or
// fitted keeping its aspect (centred, or covering and cropped); flipped on either axis;
// rotation comes from the control's own rotation and pivot. Its minimum size is the picture's
// unless the size is ignored.
#pragma once

#include "Engine/Canvas/Texture.h"
#include "Engine/UI/TextureButton.h"

namespace Engine {

class TextureRect : public Control {
public:
    using StretchMode = TextureButton::StretchMode;

    explicit TextureRect(std::string name = {});
    void SetTexture(TexturePtr texture);
    const TexturePtr& GetTexture() const { return _Texture; }
    void SetStretchMode(StretchMode mode) { _Stretch = mode; QueueRedraw(); }
    StretchMode GetStretchMode() const { return _Stretch; }
    void SetFlipH(bool flip) { _FlipH = flip; QueueRedraw(); }
    void SetFlipV(bool flip) { _FlipV = flip; QueueRedraw(); }
    void SetIgnoreTextureSize(bool ignore);
    Vector2 GetMinimumSize() const override;

protected:
    void DrawControl(Painter& painter) override;

private:
    TexturePtr _Texture;
    StretchMode _Stretch = StretchMode::Scale;
    bool _FlipH = false, _FlipV = false, _IgnoreSize = false;
};

} // namespace Engine
