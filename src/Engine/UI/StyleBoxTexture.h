// A textured style box drawn as a nine-patch: the corners keep their size, the edges stretch
// along one axis and the centre along both. Its default content margins are the patch margins.
// DrawNinePatch is shared with the nine-patch rectangle control.
#pragma once

#include "Engine/Canvas/Texture.h"
#include "Engine/UI/StyleBox.h"

namespace Engine {

// region: pixels of the texture (zero size: all of it); margins: left, top, right, bottom.
void DrawNinePatch(Painter& painter, const TexturePtr& texture, Rect2 rect, Rect2 region,
                   const std::array<float, 4>& margins, bool drawCenter, Color modulate);

class StyleBoxTexture : public StyleBox {
public:
    StyleBoxTexture() = default;
    StyleBoxTexture(TexturePtr texture, float patchMargin)
        : _Texture(std::move(texture)), _Margins{patchMargin, patchMargin, patchMargin, patchMargin} {}

    void Draw(Painter& painter, Rect2 rect) const override;
    StyleBoxPtr Duplicate() const override { return std::make_shared<StyleBoxTexture>(*this); }

    void SetTexture(TexturePtr texture) { _Texture = std::move(texture); }
    const TexturePtr& GetTexture() const { return _Texture; }
    void SetRegion(Rect2 region) { _Region = region; }
    void SetPatchMargin(Side side, float margin) { _Margins[side] = std::max(0.0f, margin); }
    float GetPatchMargin(Side side) const { return _Margins[side]; }
    void SetDrawCenter(bool on) { _DrawCenter = on; }
    void SetModulate(Color c) { _Modulate = c; }
    Color GetModulate() const { return _Modulate; }

protected:
    float DefaultMargin(Side side) const override { return _Margins[side]; }

private:
    TexturePtr _Texture;
    Rect2 _Region;
    std::array<float, 4> _Margins{0, 0, 0, 0};
    Color _Modulate = Engine::Colors::White;
    bool _DrawCenter = true;
};

} // namespace Engine
