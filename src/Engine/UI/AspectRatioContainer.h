// Keeps its children at a width-to-height ratio inside its rectangle: the width decides, the
// height decides, the largest that fits, or the smallest that covers; then aligned.
#pragma once

#include "Engine/UI/Container.h"

namespace Engine {

class AspectRatioContainer : public Container {
public:
    enum class StretchMode { WidthControlsHeight, HeightControlsWidth, Fit, Cover };

    explicit AspectRatioContainer(std::string name = {});
    void SetRatio(float ratio);
    float GetRatio() const { return _Ratio; }
    void SetStretchMode(StretchMode mode);
    void SetAlignment(BoxAlignment horizontal, BoxAlignment vertical);
    Vector2 GetMinimumSize() const override;

protected:
    void Sort() override;

private:
    float _Ratio = 1.0f;
    StretchMode _Mode = StretchMode::Fit;
    BoxAlignment _H = BoxAlignment::Center, _V = BoxAlignment::Center;
};

} // namespace Engine
