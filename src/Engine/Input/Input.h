// The input state of the process and the one path every input event takes, whether it comes
// from SDL (SdlEventPump), a test or a tool: ParseInputEvent updates the held keys, buttons,
// axes and action states, then pushes the event into the scene tree (its input watchers, then
// the interface, then nodes' Input, then UnhandledInput; see SceneTree::PushInput).
// Action queries follow the input map (InputMap.h). "Just pressed" and "just released" hold
// for the frame in which the change arrived: the run loop calls AdvanceFrame once per frame
// before it polls events.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/InputEvent.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"

namespace Engine {

enum class MouseMode { Visible, Hidden };
enum class CursorShape { Arrow, IBeam, PointingHand, Cross, Wait, Busy, Drag, Forbidden, ResizeVertical, ResizeHorizontal, Move };

class Input : public Object {
public:
    static Input& Get();

    // The one entry of input events. The event may be marked handled by its receivers.
    void ParseInputEvent(InputEvent& event);
    // A controller was connected (true) or disconnected (false), with its device id.
    Signal<int, bool> JoyConnectionChanged;

    void AdvanceFrame() { ++_Frame; }
    std::uint64_t GetFrame() const { return _Frame; }

    bool IsActionPressed(std::string_view action, bool exactMatch = false) const;
    bool IsActionJustPressed(std::string_view action, bool exactMatch = false) const;
    bool IsActionJustReleased(std::string_view action, bool exactMatch = false) const;
    float GetActionStrength(std::string_view action, bool exactMatch = false) const;

    bool IsKeyPressed(int keycode) const;
    bool IsPhysicalKeyPressed(int physicalKeycode) const;
    bool IsMouseButtonPressed(int button) const;
    bool IsJoyButtonPressed(int device, int button) const;
    float GetJoyAxis(int device, int axis) const;
    Vector2 GetMousePosition() const { return _MousePosition; }

    // Controllers: the SDL layer (or a test) reports them here; each change emits
    // JoyConnectionChanged. Connecting a known device or dropping an unknown one does nothing.
    void JoyConnected(int device, std::string name);
    void JoyDisconnected(int device);
    std::vector<int> GetConnectedJoypads() const;
    std::string GetJoyName(int device) const;

    // When on, the first finger also acts as the left mouse button (press, release, motion).
    void SetEmulateMouseFromTouch(bool on) { _EmulateMouse = on; }
    bool IsEmulatingMouseFromTouch() const { return _EmulateMouse; }

    void SetMouseMode(MouseMode mode);
    MouseMode GetMouseMode() const { return _MouseMode; }
    void SetDefaultCursorShape(CursorShape shape);
    CursorShape GetDefaultCursorShape() const { return _CursorShape; }

    // Lets go of every held key, button and action (focus loss, tests); controllers stay known.
    void ReleaseAll();
    // Forgets everything, controllers included (tests).
    void Reset();

private:
    struct Source {
        bool pressed = false;
        bool exact = false;
        float strength = 0.0f;
    };
    struct ActionState {
        std::map<std::uint64_t, Source> sources;
        bool pressed = false, exactPressed = false;
        float strength = 0.0f, exactStrength = 0.0f;
        std::uint64_t pressedFrame = UINT64_MAX, releasedFrame = UINT64_MAX;
        std::uint64_t exactPressedFrame = UINT64_MAX, exactReleasedFrame = UINT64_MAX;
    };
    struct Joypad {
        int device = -1;
        std::string name;
        std::vector<bool> buttons;
        std::vector<float> axes;
    };

    void UpdateState(const InputEvent& event);
    void UpdateActions(const InputEvent& event);
    void EmulateMouse(const InputEvent& event);
    Joypad* FindJoypad(int device);
    const Joypad* FindJoypad(int device) const;
    const ActionState* FindState(std::string_view action) const;

    std::uint64_t _Frame = 0;
    std::vector<int> _KeysDown, _PhysicalDown, _MouseDown;
    std::vector<Joypad> _Joypads;
    std::map<std::string, ActionState, std::less<>> _Actions;
    Vector2 _MousePosition;
    bool _EmulateMouse = false;
    MouseMode _MouseMode = MouseMode::Visible;
    CursorShape _CursorShape = CursorShape::Arrow;
};

} // namespace Engine
