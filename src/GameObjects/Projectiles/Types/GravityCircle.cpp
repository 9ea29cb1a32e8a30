/*
 * Runs two shrinking rings as plain numbers: each processed frame, Advance moves the radii and
 * asks for a redraw, and Draw reads them without changing them. Both rings share the shrink step
 * and the stop flag. The first ring's radius starts the second ring, so Advance must move the
 * first one before it looks at the other.
 */
#include "GameObjects/Projectiles/Types/GravityCircle.h"

#include "Engine/Canvas/Painter.h"

GravityCircle::GravityCircle() : Engine::Node2D("GravityCircle") {
    SetProcessMode(Engine::ProcessMode::Pausable);
    SetProcess(true);
}

void GravityCircle::SetMaxRadius(double radius) {
    _MaxRadius = radius;
    Radius = radius;
    SecondRadius = radius;
    SecondStarted = false;
}

void GravityCircle::SetStopped(bool stopped) {
    _Stopped = stopped;
    if (!stopped) {
        DrawFirst = true;
        DrawSecond = true;
    }
}

void GravityCircle::Advance(double delta) {
    const double shrink = ShrinkSpeed * delta;
    if (DrawFirst) {
        Radius -= shrink;
        if (Radius <= MinRadius) {
            if (_Stopped) {
                DrawFirst = false;
                Radius = MinRadius;
            } else {
                // The overshoot past the centre is dropped: from 125 at 350 a second and 60 frames
                // a second, a step is about 5.83, so the ring restarts on its 22nd step.
                Radius = _MaxRadius;
            }
        }
    }
    // The second ring starts the frame the first has come halfway in, and moves from the next,
    // so it runs exactly half a cycle behind.
    if (!SecondStarted) {
        if (Radius <= _MaxRadius * 0.5) SecondStarted = true;
    } else if (DrawSecond) {
        SecondRadius -= shrink;
        if (SecondRadius <= MinRadius) {
            if (_Stopped) {
                DrawSecond = false;
                SecondRadius = MinRadius;
            } else {
                SecondRadius = _MaxRadius;
            }
        }
    }
    QueueRedraw();
}

void GravityCircle::Draw(Engine::Painter& painter) {
    const Engine::Transform2D own = painter.GetTransform();
    // With YScale 0.5, a ring of radius 100 reaches 100 sideways but 50 up and down. The saved
    // transform goes back at the end so the squash stays within this method.
    painter.SetTransform(own * Engine::Transform2D({1.0f, 0.0f}, {0.0f, static_cast<float>(YScale)}, {}));
    if (DrawFirst && Radius > MinRadius) painter.DrawCircle({}, static_cast<float>(Radius), RingColor, false, LineWidth);
    if (SecondStarted && DrawSecond && SecondRadius > MinRadius)
        painter.DrawCircle({}, static_cast<float>(SecondRadius), RingColor, false, LineWidth);
    painter.SetTransform(own);
}
