// The numbers the input layer uses for keys, mouse buttons, joypad buttons and axes.
// Key codes and physical key codes are SDL's key codes and scancodes; joypad buttons and axes
// are the numbers of SDL's game-controller layer. These numbers are what "input.cfg" stores,
// so they must never be renumbered.
#pragma once

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keycode.h>

#include <string>

namespace Engine {

namespace Key {
inline constexpr int None = 0;
inline constexpr int Enter = SDLK_RETURN;
inline constexpr int KeypadEnter = SDLK_KP_ENTER;
inline constexpr int Escape = SDLK_ESCAPE;
inline constexpr int Space = SDLK_SPACE;
inline constexpr int Tab = SDLK_TAB;
inline constexpr int Backspace = SDLK_BACKSPACE;
inline constexpr int Delete = SDLK_DELETE;
inline constexpr int Insert = SDLK_INSERT;
inline constexpr int Home = SDLK_HOME;
inline constexpr int End = SDLK_END;
inline constexpr int PageUp = SDLK_PAGEUP;
inline constexpr int PageDown = SDLK_PAGEDOWN;
inline constexpr int Left = SDLK_LEFT;
inline constexpr int Right = SDLK_RIGHT;
inline constexpr int Up = SDLK_UP;
inline constexpr int Down = SDLK_DOWN;
// Left and right modifier keys are reported as one key each, so a binding to Shift answers both.
inline constexpr int Shift = SDLK_LSHIFT;
inline constexpr int Ctrl = SDLK_LCTRL;
inline constexpr int Alt = SDLK_LALT;
inline constexpr int Meta = SDLK_LGUI;
inline constexpr int F1 = SDLK_F1;
inline constexpr int F2 = SDLK_F2;
inline constexpr int F3 = SDLK_F3;
inline constexpr int F4 = SDLK_F4;
inline constexpr int F5 = SDLK_F5;
inline constexpr int F6 = SDLK_F6;
inline constexpr int F7 = SDLK_F7;
inline constexpr int F8 = SDLK_F8;
inline constexpr int F9 = SDLK_F9;
inline constexpr int F10 = SDLK_F10;
inline constexpr int F11 = SDLK_F11;
inline constexpr int F12 = SDLK_F12;
// Letters and digits are their lower-case characters ('a', '1'), as SDL numbers them.
inline constexpr int Letter(char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// SDL's name of a key code ("Return", "Keypad Enter", "A"); empty for an unknown code.
std::string Name(int keycode);
// The modifier a key code is, as a bit of the modifier mask, or 0.
int ModifierBit(int keycode);
} // namespace Key

namespace KeyModifier {
inline constexpr int Shift = 1 << 0;
inline constexpr int Ctrl = 1 << 1;
inline constexpr int Alt = 1 << 2;
inline constexpr int Meta = 1 << 3;
} // namespace KeyModifier

namespace MouseButton {
inline constexpr int None = 0;
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Middle = 3;
inline constexpr int WheelUp = 4;
inline constexpr int WheelDown = 5;
inline constexpr int WheelLeft = 6;
inline constexpr int WheelRight = 7;
inline constexpr int Extra1 = 8;
inline constexpr int Extra2 = 9;
} // namespace MouseButton

namespace JoyButton {
inline constexpr int A = SDL_CONTROLLER_BUTTON_A;
inline constexpr int B = SDL_CONTROLLER_BUTTON_B;
inline constexpr int X = SDL_CONTROLLER_BUTTON_X;
inline constexpr int Y = SDL_CONTROLLER_BUTTON_Y;
inline constexpr int Back = SDL_CONTROLLER_BUTTON_BACK;
inline constexpr int Guide = SDL_CONTROLLER_BUTTON_GUIDE;
inline constexpr int Start = SDL_CONTROLLER_BUTTON_START;
inline constexpr int LeftStick = SDL_CONTROLLER_BUTTON_LEFTSTICK;
inline constexpr int RightStick = SDL_CONTROLLER_BUTTON_RIGHTSTICK;
inline constexpr int LeftShoulder = SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
inline constexpr int RightShoulder = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
inline constexpr int DpadUp = SDL_CONTROLLER_BUTTON_DPAD_UP;
inline constexpr int DpadDown = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
inline constexpr int DpadLeft = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
inline constexpr int DpadRight = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
inline constexpr int Count = SDL_CONTROLLER_BUTTON_MAX;
} // namespace JoyButton

namespace JoyAxis {
inline constexpr int LeftX = SDL_CONTROLLER_AXIS_LEFTX;
inline constexpr int LeftY = SDL_CONTROLLER_AXIS_LEFTY;
inline constexpr int RightX = SDL_CONTROLLER_AXIS_RIGHTX;
inline constexpr int RightY = SDL_CONTROLLER_AXIS_RIGHTY;
inline constexpr int TriggerLeft = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
inline constexpr int TriggerRight = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
inline constexpr int Count = SDL_CONTROLLER_AXIS_MAX;
} // namespace JoyAxis

} // namespace Engine
