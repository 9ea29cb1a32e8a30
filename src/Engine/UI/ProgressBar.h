// A bar filled by its value: the theme styles "background" and "fill" of type "ProgressBar",
// filled from the start or the end of either axis, with an optional percentage text.
#pragma once

#include "Engine/UI/Range.h"

namespace Engine {

class ProgressBar : public Range {
public:
    enum class FillMode { BeginToEnd, EndToBegin, TopToBottom, BottomToTop };

    explicit ProgressBar(std::string name = {});
    void SetFillMode(FillMode mode) {
        _Fill = mode;
        QueueRedraw();
    }
    void SetShowPercentage(bool on);
    // The filled part of the bar, in local coordinates.
    Rect2 GetFillRect() const;
    Vector2 GetMinimumSize() const override;

protected:
    void DrawControl(Painter& painter) override;

private:
    FillMode _Fill = FillMode::BeginToEnd;
    bool _ShowPercentage = false;
};

} // namespace Engine
