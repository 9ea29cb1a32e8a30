// Text forms of input events as a rebinding button shows them.
#include <gtest/gtest.h>

#include "Engine/Input/InputEventAsText.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventJoypadMotion.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"

using namespace Engine;

// Turns hand-made input events into display text and compares it with the exact strings. Describe
// takes a whole event of any bindable kind, while PhysicalKeyText takes a scancode and a modifier
// mask. Both put held modifiers in front, joined by "+", and leave out the modifier that the key
// itself is.
TEST(InputEventAsText, NamesKeysButtonsAndAxes) {
    // The right Ctrl with Ctrl and Shift held reads "Shift+Ctrl": its own flag is dropped and
    // Shift remains in front. An event without any key gives empty text.
    struct KeyCase { int key, mods; const char* text; } keys[] = {
        {Key::Letter('a'), 0, "A"},
        {Key::Letter('s'), KeyModifier::Ctrl | KeyModifier::Shift, "Ctrl+Shift+S"},
        {Key::Space, 0, "Space"},
        {Key::Enter, KeyModifier::Alt, "Alt+Return"},
        {SDLK_RSHIFT, KeyModifier::Shift, "Shift"},         // a modifier alone, either side
        {SDLK_RCTRL, KeyModifier::Ctrl | KeyModifier::Shift, "Shift+Ctrl"},
        {Key::None, 0, ""},
    };
    for (const KeyCase& k : keys) {
        InputEventKey e(k.key, true, k.mods);
        EXPECT_EQ(InputEventAsText::Describe(e), k.text) << k.key;
    }
    // Only the scancode is set, so the text has to come from there.
    InputEventKey physical;
    physical.PhysicalKeycode = SDL_SCANCODE_W;
    EXPECT_EQ(InputEventAsText::Describe(physical), "W") << "a physical binding reads as its key";

    EXPECT_EQ(InputEventAsText::Describe(InputEventMouseButton(MouseButton::Right, true)), "Mouse Right");
    EXPECT_EQ(InputEventAsText::Describe(InputEventMouseButton(MouseButton::WheelUp, true)), "Wheel Up");
    EXPECT_EQ(InputEventAsText::Describe(InputEventJoypadButton(JoyButton::A, true)), "Joypad A");
    EXPECT_EQ(InputEventAsText::Describe(InputEventJoypadButton(JoyButton::DpadLeft, true)), "Joypad D-pad Left");
    // A button without a name falls back to its number.
    EXPECT_EQ(InputEventAsText::Describe(InputEventJoypadButton(99, true)), "Joypad Button 99");
    // For a stick the sign of the value picks the direction, and negative Y is up; a trigger has
    // no direction to name.
    EXPECT_EQ(InputEventAsText::Describe(InputEventJoypadMotion(JoyAxis::LeftY, -1.0f)), "Left Stick Up");
    EXPECT_EQ(InputEventAsText::Describe(InputEventJoypadMotion(JoyAxis::TriggerRight, 1.0f)), "Right Trigger");
}

// Here the side is kept, "Left Shift", where Describe says just "Shift".
TEST(InputEventAsText, PhysicalKeysReadAsTheirPlaceWithTheHeldModifiersInFront) {
    // The prefix order is fixed as Ctrl, Alt, Shift, Meta, whatever order the flags are written
    // in.
    struct Case { int scancode, mods; const char* text; } cases[] = {
        {SDL_SCANCODE_Q, 0, "Q"},
        {SDL_SCANCODE_L, KeyModifier::Shift, "Shift+L"},
        {SDL_SCANCODE_A, KeyModifier::Meta | KeyModifier::Alt | KeyModifier::Ctrl | KeyModifier::Shift, "Ctrl+Alt+Shift+Meta+A"},
        {SDL_SCANCODE_LSHIFT, KeyModifier::Shift, "Left Shift"}, // its own modifier is not repeated
        {SDL_SCANCODE_CAPSLOCK, 0, "CapsLock"},
    };
    for (const Case& c : cases) EXPECT_EQ(InputEventAsText::PhysicalKeyText(c.scancode, c.mods), c.text) << c.scancode;
}
