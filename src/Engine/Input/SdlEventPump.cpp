// SDL event translation; see SdlEventPump.h.
#include "Engine/Input/SdlEventPump.h"

#include <SDL2/SDL.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <map>

#include "Engine/Core/EngineLog.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventJoypadMotion.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputEventText.h"
#include "Engine/Input/InputEventTextComposition.h"
#include "Engine/OS/OS.h"

namespace Engine {

namespace {
// State shared by the functions below. Translate fills and empties the two maps as pads and
// fingers come and go, SetFocus keeps the focus flag, and Init and Shutdown switch ready, without
// which PollEvents reads nothing from SDL.
struct PumpState {
    bool ready = false;
    // Keyed by SDL's instance id, not the device index. Each entry holds one open handle, which
    // ControllerRemoved or Shutdown must close.
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    // SDL's finger ids are large and arbitrary; the game sees small indices, lowest free first.
    std::map<SDL_FingerID, int> fingers;
    // Phones report leaving as a window focus loss and as the app going to the background;
    // the game hears of it once.
    bool focused = true;
};
PumpState& State() {
    static PumpState s;
    return s;
}

// Folds the right-hand modifiers onto the left ones, so right Shift arrives with the keycode
// SDLK_LSHIFT. Translate leaves the scancode alone, so PhysicalKeycode still tells the two sides
// apart.
int LeftSideKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_RSHIFT: return SDLK_LSHIFT;
        case SDLK_RCTRL: return SDLK_LCTRL;
        case SDLK_RALT: return SDLK_LALT;
        case SDLK_RGUI: return SDLK_LGUI;
        default: return k;
    }
}

// The numbers differ from SDL's, which counts middle as 2 and right as 3, so a plain cast would
// swap those two. Translate drops a button that maps to None.
int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        case SDL_BUTTON_X1: return MouseButton::Extra1;
        case SDL_BUTTON_X2: return MouseButton::Extra2;
        default: return MouseButton::None;
    }
}

// Scales SDL's 0..1 fractions to window units: x 0.25 in a window 800 wide gives 200. If the event
// names no known window, the one under the mouse is used; with neither, the size stays 0 and so
// does the position.
Vector2 FingerPosition(const SDL_TouchFingerEvent& f) {
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(f.windowID)) SDL_GetWindowSize(window, &w, &h);
    else if (SDL_Window* focus = SDL_GetMouseFocus()) SDL_GetWindowSize(focus, &w, &h);
    return {f.x * static_cast<float>(w), f.y * static_cast<float>(h)};
}

// Looks up the small index of a finger. With create false an unknown finger gives -1 and nothing
// is stored, which lets callers ignore a move or release whose press was never seen.
int FingerIndex(SDL_FingerID id, bool create) {
    auto& fingers = State().fingers;
    if (auto it = fingers.find(id); it != fingers.end()) return it->second;
    if (!create) return -1;
    int index = 0;
    // Tries 0, 1, 2 and so on until no finger holds the number. With 0 and 2 in use, 0 is taken
    // and 1 is free, so the new finger gets 1. The break comes before the increment, so index
    // still is the free number.
    for (bool taken = true; taken; ++index) {
        taken = false;
        for (auto& [fid, i] : fingers)
            if (i == index) taken = true;
        if (!taken) break;
    }
    fingers[id] = index;
    return index;
}

// A wheel has no held state, so each step is sent as a press and its release at once; without the
// release the wheel button would stay down. The factor carries the amount scrolled.
void Wheel(int button, float factor) {
    Input& input = Input::Get();
    InputEventMouseButton press(button, true, input.GetMousePosition());
    press.Factor = factor;
    input.ParseInputEvent(press);
    InputEventMouseButton release(button, false, input.GetMousePosition());
    release.Factor = factor;
    input.ParseInputEvent(release);
}

void SetFocus(bool focused) {
    // Leaving the app can bring both a window and an app event; the second finds the flag already
    // set and ends here, so the signal goes out once per change.
    if (State().focused == focused) return;
    State().focused = focused;
    if (!focused) Input::Get().ReleaseAll(); // keys let go while away would otherwise stay held
    OS::Get().FocusChanged.Emit(focused);
}

void ControllerAdded(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        EngineLog::Warn("Input", fmt::format("Could not open controller {}: {}", deviceIndex, SDL_GetError()));
        return;
    }
    // The device index only serves to open the pad. Later button, axis and removal events name it
    // by this instance id, so the map and Input use that.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (State().controllers.count(id)) {
        // SDL counts opens of the same pad, so this close only gives back the extra one; the
        // handle already in the map stays valid.
        SDL_GameControllerClose(pad); // the same pad reported twice (at start-up SDL may do so)
        return;
    }
    State().controllers[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    Input::Get().JoyConnected(id, name ? name : "Controller");
}

void ControllerRemoved(SDL_JoystickID id) {
    auto& pads = State().controllers;
    if (auto it = pads.find(id); it != pads.end()) {
        SDL_GameControllerClose(it->second);
        pads.erase(it);
    }
    // Runs for an id without a map entry as well, such as a pad that could not be opened.
    Input::Get().JoyDisconnected(id);
}
} // namespace

bool SdlEventPump::Init() {
    if (State().ready) return true;
    // Touch and mouse stay apart; Input emulates the mouse from touch when asked to.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        EngineLog::Error("Input", fmt::format("SDL events unavailable: {}", SDL_GetError()));
        return false;
    }
    // Not fatal: a failure here is only logged, and Init still succeeds so that keyboard and mouse
    // events are read.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        EngineLog::Warn("Input", fmt::format("Controllers unavailable: {}", SDL_GetError()));
    for (const char* var : {"CLATTERMOOR_DATA_DIR", "CLATTERMOOR_USER_DIR"}) {
        const char* dir = std::getenv(var);
        if (!dir) continue;
        const std::filesystem::path db = std::filesystem::path(dir) / "gamecontrollerdb.txt";
        // With an error code the check does not throw; a path that cannot be examined counts as
        // absent.
        std::error_code ec;
        if (!std::filesystem::exists(db, ec)) continue;
        const int added = SDL_GameControllerAddMappingsFromFile(db.string().c_str());
        if (added < 0) EngineLog::Warn("Input", fmt::format("Could not read '{}': {}", db.string(), SDL_GetError()));
    }
    State().ready = true;
    return true;
}

void SdlEventPump::Shutdown() {
    PumpState& s = State();
    // Pads are closed before their subsystem quits, since the handles belong to it.
    for (auto& [id, pad] : s.controllers) SDL_GameControllerClose(pad);
    s.controllers.clear();
    s.fingers.clear();
    // Quits only what a successful Init started, so calling Shutdown twice, or without Init, does
    // not upset SDL's subsystem counts.
    if (s.ready) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    s.ready = false;
}

void SdlEventPump::PollEvents() {
    // Comes before the ready test, so Input's frame moves on even when SDL's events are
    // unavailable, and before polling, so this frame's events land in the new frame.
    Input::Get().AdvanceFrame();
    if (!State().ready) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event);
}

void SdlEventPump::Translate(const SDL_Event& e) {
    Input& input = Input::Get();
    OS& os = OS::Get();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system back key becomes a signal on press and never reaches Input as a key; its
            // release is swallowed too.
            if (e.key.keysym.sym == SDLK_AC_BACK) {
                if (e.type == SDL_KEYDOWN) os.BackRequested.Emit();
                break;
            }
            InputEventKey key;
            key.Keycode = LeftSideKey(e.key.keysym.sym);
            key.PhysicalKeycode = e.key.keysym.scancode;
            key.Pressed = e.type == SDL_KEYDOWN;
            key.Echo = e.key.repeat != 0;
            const Uint16 mod = e.key.keysym.mod;
            // KMOD_SHIFT and its siblings cover the left and right key, so either one sets the
            // flag.
            key.ShiftPressed = mod & KMOD_SHIFT;
            key.CtrlPressed = mod & KMOD_CTRL;
            key.AltPressed = mod & KMOD_ALT;
            key.MetaPressed = mod & KMOD_GUI;
            input.ParseInputEvent(key);
            break;
        }
        case SDL_TEXTINPUT: {
            InputEventText text(e.text.text);
            input.ParseInputEvent(text);
            break;
        }
        case SDL_TEXTEDITING: {
            // An input method's text still being composed; text fields show it at the caret.
            InputEventTextComposition composition(e.edit.text, e.edit.start);
            input.ParseInputEvent(composition);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Skips mouse events SDL made from touches; the finger cases below already deliver
            // those.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = MouseButtonIndex(e.button.button);
            if (button == MouseButton::None) break;
            InputEventMouseButton mb(button, e.type == SDL_MOUSEBUTTONDOWN,
                                     {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            // SDL keeps counting quick clicks, so only the second press of a run is a double
            // click: a third has clicks 3 and is a plain press.
            mb.DoubleClick = mb.Pressed && e.button.clicks == 2;
            input.ParseInputEvent(mb);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            InputEventMouseMotion mm({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                                     {static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)});
            // Bit n-1 stands for button n: left 1, right 2, middle 4. SDL's own mask has middle 2
            // and right 4, so it is rebuilt bit by bit: left and right held is 5 in SDL and 3
            // here.
            if (e.motion.state & SDL_BUTTON_LMASK) mm.ButtonMask |= 1 << (MouseButton::Left - 1);
            if (e.motion.state & SDL_BUTTON_RMASK) mm.ButtonMask |= 1 << (MouseButton::Right - 1);
            if (e.motion.state & SDL_BUTTON_MMASK) mm.ButtonMask |= 1 << (MouseButton::Middle - 1);
            input.ParseInputEvent(mm);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With a flipped (natural) scroll direction SDL reports opposite signs; the factor
            // undoes that.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // Prefers the fractional amount and falls back to whole steps when it is 0. A preciseY
            // of 0.5 on a flipped wheel becomes -0.5, sent below as WheelDown with factor 0.5. A
            // diagonal scroll sends one pair per axis.
            const float y = (e.wheel.preciseY != 0.0f ? e.wheel.preciseY : static_cast<float>(e.wheel.y)) * flip;
            const float x = (e.wheel.preciseX != 0.0f ? e.wheel.preciseX : static_cast<float>(e.wheel.x)) * flip;
            if (y > 0) Wheel(MouseButton::WheelUp, y);
            if (y < 0) Wheel(MouseButton::WheelDown, -y);
            if (x > 0) Wheel(MouseButton::WheelRight, x);
            if (x < 0) Wheel(MouseButton::WheelLeft, -x);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            const bool down = e.type == SDL_FINGERDOWN;
            // Only a press may create an index; a release of an unknown finger gets -1 and is
            // dropped.
            const int index = FingerIndex(e.tfinger.fingerId, down);
            if (index < 0) break;
            // The index was read first, so the release still carries it while the number becomes
            // free for the next finger.
            if (!down) State().fingers.erase(e.tfinger.fingerId);
            InputEventScreenTouch touch(index, down, FingerPosition(e.tfinger));
            input.ParseInputEvent(touch);
            break;
        }
        case SDL_FINGERMOTION: {
            const int index = FingerIndex(e.tfinger.fingerId, false);
            if (index < 0) break;
            const Vector2 pos = FingerPosition(e.tfinger);
            // SDL gives positions and movement as fractions of the window.
            const Vector2 size = e.tfinger.x != 0.0f && e.tfinger.y != 0.0f ? Vector2{pos.x / e.tfinger.x, pos.y / e.tfinger.y} : Vector2{};
            // The window size is recovered as position over fraction: 200 / 0.25 is 800, so a dx
            // of 0.01 is a move of 8.
            InputEventScreenDrag drag(index, pos, {e.tfinger.dx * size.x, e.tfinger.dy * size.y});
            input.ParseInputEvent(drag);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: ControllerAdded(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: ControllerRemoved(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // The device is the instance id that JoyConnected was given, so bindings and the
            // controller list speak of the same pad.
            InputEventJoypadButton jb(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN, e.cbutton.which);
            input.ParseInputEvent(jb);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // SDL's range is -32768..32767. Dividing by 32767 makes full right exactly 1, while
            // -32768 would fall just below -1 and is clamped.
            const float value = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
            InputEventJoypadMotion jm(e.caxis.axis, value, e.caxis.which);
            input.ParseInputEvent(jm);
            break;
        }
        // SDL turns the last window's close button into SDL_QUIT, so this is the one close request.
        case SDL_QUIT: os.NotifyCloseRequest(); break;
        case SDL_APP_LOWMEMORY: os.LowMemory.Emit(); break;
        case SDL_APP_WILLENTERBACKGROUND: SetFocus(false); break;
        case SDL_APP_DIDENTERFOREGROUND: SetFocus(true); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: SetFocus(false); break;
                // Sent for resizes by the user and by the program alike; data1 is the width and
                // data2 the height.
                case SDL_WINDOWEVENT_SIZE_CHANGED: os.WindowResized.Emit(e.window.data1, e.window.data2); break;
                default: break;
            }
            break;
        default: break;
    }
}

} // namespace Engine
