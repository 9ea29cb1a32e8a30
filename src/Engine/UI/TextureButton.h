// A button drawn with pictures: normal, pressed, hover, disabled, and a focused picture drawn
// over the others while it has the focus. Without IgnoreTextureSize its minimum size is the
// normal picture's; the pictures are scaled, kept, centred, or fitted keeping their aspect.
#pragma once

#include "Engine/Canvas/Texture.h"
#include "Engine/UI/BaseButton.h"

namespace Engine {

class TextureButton : public BaseButton {
public:
    enum class StretchMode { Scale, Tile, Keep, KeepCentered, KeepAspect, KeepAspectCentered, KeepAspectCovered };

    explicit TextureButton(std::string name = {});
    void SetTextureNormal(TexturePtr t);
    void SetTexturePressed(TexturePtr t) { _Pressed = std::move(t); QueueRedraw(); }
    void SetTextureHover(TexturePtr t) { _Hover = std::move(t); QueueRedraw(); }
    void SetTextureDisabled(TexturePtr t) { _Disabled = std::move(t); QueueRedraw(); }
    void SetTextureFocused(TexturePtr t) { _Focused = std::move(t); QueueRedraw(); }
    void SetIgnoreTextureSize(bool ignore);
    void SetStretchMode(StretchMode mode) { _Stretch = mode; QueueRedraw(); }
    void SetFlip(bool h, bool v) { _FlipH = h; _FlipV = v; QueueRedraw(); }
    // The picture the current state draws.
    TexturePtr GetCurrentTexture() const;
    Vector2 GetMinimumSize() const override;

protected:
    void DrawControl(Painter& painter) override;

private:
    TexturePtr _Normal, _Pressed, _Hover, _Disabled, _Focused;
    bool _IgnoreSize = false, _FlipH = false, _FlipV = false;
    StretchMode _Stretch = StretchMode::Scale;
};

// Where a picture of `size` goes in `area` for a stretch mode (shared with TextureRect);
// `region` gets the part of the picture shown (covered mode crops).
Rect2 PlaceTexture(TextureButton::StretchMode mode, Vector2 size, Rect2 area, Rect2& region);

} // namespace Engine
