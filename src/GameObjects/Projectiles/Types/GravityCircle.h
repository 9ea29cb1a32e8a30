// The look of a gravity ball's open field: two purple rings that shrink toward the centre one
// after the other, half a cycle apart, drawn squashed flat (YScale) as if lying on the ground.
// A full cycle takes MaxRadius / ShrinkSpeed seconds of game time. Once stopped, each ring
// vanishes when it next reaches the centre instead of starting over. Draws nothing of its own
// beyond the rings; it lives as long as its ball.
#pragma once

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/Math.h"

class GravityCircle : public Engine::Node2D {
public:
    static constexpr double BaseMaxRadius = 125.0;
    static constexpr double MinRadius = 0.0;
    static constexpr double BaseShrinkSpeed = 350.0;
    static constexpr double DefaultYScale = 0.5;
    static constexpr float LineWidth = 2.0f;
    static constexpr Engine::Color RingColor{0.63f, 0.13f, 0.94f, 1.0f};

    GravityCircle();

    // Writing it puts both rings back to full size and the second ring back to not started.
    void SetMaxRadius(double radius);
    double GetMaxRadius() const { return _MaxRadius; }
    // Writing false makes both rings drawn again.
    void SetStopped(bool stopped);
    bool IsStopped() const { return _Stopped; }

    double ShrinkSpeed = BaseShrinkSpeed;
    double YScale = DefaultYScale;

    double Radius = BaseMaxRadius;
    double SecondRadius = BaseMaxRadius;
    bool SecondStarted = false;
    bool DrawFirst = true;
    bool DrawSecond = true;

    // One frame of the rings (the tree calls it with the frame's game time).
    void Advance(double delta);

protected:
    void Process(double delta) override { Advance(delta); }
    void Draw(Engine::Painter& painter) override;

private:
    double _MaxRadius = BaseMaxRadius;
    bool _Stopped = false;
};
