// Shared by the tests of the in-run notices, the tutorial bubbles and the more-info panel: a
// match harness driven in real seconds, and pointer input pushed through its tree as a player's
// mouse or finger would.
#pragma once

#include <cmath>

#include "Engine/Core/SceneTree.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/UI/Control.h"
#include "Support/MatchHarness.h"

namespace NoticeTest {
// Real seconds in whole frames of 1/60 s, whatever the game speed.
inline void RealSeconds(MatchHarness& match, double seconds) {
    match.Step(static_cast<int>(std::lround(seconds / MatchHarness::FrameSeconds)));
}

inline Engine::Vector2 Centre(const Engine::Control* c) {
    const Engine::Rect2 r = c->GetGlobalRect();
    return r.position + r.size * 0.5f;
}

inline void MoveMouse(MatchHarness& match, Engine::Vector2 at) {
    Engine::InputEventMouseMotion move(at, {});
    match.Tree().PushInput(move);
}

// A left click; whether the press was handled.
inline bool Click(MatchHarness& match, Engine::Vector2 at) {
    MoveMouse(match, at);
    Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, at);
    match.Tree().PushInput(press);
    Engine::InputEventMouseButton release(Engine::MouseButton::Left, false, at);
    match.Tree().PushInput(release);
    return press.IsHandled();
}

inline bool Tap(MatchHarness& match, Engine::Vector2 at) {
    Engine::InputEventScreenTouch press(0, true, at);
    match.Tree().PushInput(press);
    Engine::InputEventScreenTouch release(0, false, at);
    match.Tree().PushInput(release);
    return press.IsHandled();
}
} // namespace NoticeTest
