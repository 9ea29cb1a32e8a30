// A picture drawn as a nine-patch over the rectangle: corners at their size, edges and centre
// stretched. Its minimum size is the sum of the patch margins.
#pragma once

#include <array>

#include "Engine/Canvas/Texture.h"
#include "Engine/UI/Control.h"

namespace Engine {

class NinePatchRect : public Control {
public:
    explicit NinePatchRect(std::string name = {});
    void SetTexture(TexturePtr texture) {
        _Texture = std::move(texture);
        QueueRedraw();
    }
    void SetRegion(Rect2 region) {
        _Region = region;
        QueueRedraw();
    }
    void SetPatchMargin(Side side, float margin);
    void SetPatchMarginAll(float margin);
    void SetDrawCenter(bool on) {
        _DrawCenter = on;
        QueueRedraw();
    }
    Vector2 GetMinimumSize() const override;

protected:
    void DrawControl(Painter& painter) override;

private:
    TexturePtr _Texture;
    Rect2 _Region;
    std::array<float, 4> _Margins{0, 0, 0, 0};
    bool _DrawCenter = true;
};

} // namespace Engine
