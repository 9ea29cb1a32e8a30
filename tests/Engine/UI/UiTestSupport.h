// Shared helpers of the interface tests: a tree with the navigation actions bound to keys,
// and mouse, touch and key events pushed through the tree as the input layer would.
#pragma once

#include <gtest/gtest.h>

#include "Engine/Core/SceneTree.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/UI/Gui.h"

namespace UiTest {

// The input map is shared between tests and SetUp calls this before each one, so the same actions
// and keys are added again every time.
inline void BindNavigationKeys() {
    Engine::InputMap& map = Engine::InputMap::Get();
    const std::pair<const char*, int> bindings[] = {
        {"ui_accept", Engine::Key::Enter}, {"ui_up", Engine::Key::Up},     {"ui_down", Engine::Key::Down},
        {"ui_left", Engine::Key::Left},    {"ui_right", Engine::Key::Right}, {"ui_focus_next", Engine::Key::Tab},
    };
    for (const auto& [action, key] : bindings) {
        map.AddAction(action);
        map.ActionAddEvent(action, Engine::InputEventKey(key, true));
    }
}

struct UiFixture : ::testing::Test {
    Engine::SceneTree tree;
    // Members are initialised in the order they are declared, so tree has to stay above this
    // reference.
    Engine::Gui& gui = Engine::Gui::Of(tree);

    void SetUp() override { BindNavigationKeys(); }
    void Frame(double dt = 1.0 / 60.0) { tree.Step(dt); }
    // The event is taken by non-const reference because its handled mark is read back after the
    // tree has passed it on.
    bool Push(Engine::InputEvent& e) {
        tree.PushInput(e);
        return e.IsHandled();
    }
    bool Move(Engine::Vector2 p) {
        Engine::InputEventMouseMotion m(p, {});
        return Push(m);
    }
    // Inside a test body the plain name Button finds this method, so tests write Engine::Button
    // for the control.
    bool Button(Engine::Vector2 p, bool pressed) {
        Engine::InputEventMouseButton b(Engine::MouseButton::Left, pressed, p);
        return Push(b);
    }
    // Press and release are stored separately: joining the two calls with || directly would skip
    // the release whenever the press was handled, leaving the button held down.
    bool Click(Engine::Vector2 p) {
        Move(p);
        const bool down = Button(p, true);
        const bool up = Button(p, false);
        return down || up;
    }
    bool Key(int key, bool pressed = true) {
        Engine::InputEventKey k(key, pressed);
        return Push(k);
    }
    void Tap(int key) {
        Key(key, true);
        Key(key, false);
    }
};

} // namespace UiTest
