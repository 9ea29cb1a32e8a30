// A progress bar made of pictures: "under" behind, "progress" revealed by the value, "over" in
// front. The progress picture fills along an edge, from the centre of an axis, or around a
// centre (clockwise or counter-clockwise, from an initial angle over a number of degrees).
#pragma once

#include "Engine/Canvas/Texture.h"
#include "Engine/UI/Range.h"

namespace Engine {

class TextureProgressBar : public Range {
public:
    enum class FillMode {
        LeftToRight, RightToLeft, TopToBottom, BottomToTop, Clockwise, CounterClockwise,
        BilinearLeftAndRight, BilinearTopAndBottom,
    };

    explicit TextureProgressBar(std::string name = {});
    void SetUnderTexture(TexturePtr t) { _Under = std::move(t); UpdateMinimumSize(); QueueRedraw(); }
    void SetProgressTexture(TexturePtr t) { _Progress = std::move(t); UpdateMinimumSize(); QueueRedraw(); }
    void SetOverTexture(TexturePtr t) { _Over = std::move(t); UpdateMinimumSize(); QueueRedraw(); }
    void SetFillMode(FillMode mode) { _Fill = mode; QueueRedraw(); }
    FillMode GetFillMode() const { return _Fill; }
    // Radial fill: start angle in degrees (0 = up, clockwise), sweep, and centre offset.
    void SetRadialInitialAngle(float degrees) { _InitialAngle = degrees; QueueRedraw(); }
    void SetRadialFillDegrees(float degrees) { _FillDegrees = std::clamp(degrees, 0.0f, 360.0f); QueueRedraw(); }
    void SetRadialCenterOffset(Vector2 offset) { _CenterOffset = offset; QueueRedraw(); }
    void SetTintUnder(Color c) { _TintUnder = c; QueueRedraw(); }
    void SetTintProgress(Color c) { _TintProgress = c; QueueRedraw(); }
    void SetTintOver(Color c) { _TintOver = c; QueueRedraw(); }
    // The outline of the revealed part of the progress picture, in local coordinates
    // (a rectangle for linear modes, a fan for radial ones).
    std::vector<Vector2> GetFillPolygon() const;
    Vector2 GetMinimumSize() const override;

protected:
    void DrawControl(Painter& painter) override;

private:
    TexturePtr _Under, _Progress, _Over;
    FillMode _Fill = FillMode::LeftToRight;
    float _InitialAngle = 0.0f, _FillDegrees = 360.0f;
    Vector2 _CenterOffset;
    Color _TintUnder = Colors::White, _TintProgress = Colors::White, _TintOver = Colors::White;
};

} // namespace Engine
