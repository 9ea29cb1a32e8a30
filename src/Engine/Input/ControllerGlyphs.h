// Button glyphs for input actions, and the process-wide touch-mode flag. A glyph is the picture
// of the input an action is bound to, in one of five families (keyboard and mouse, Xbox-style,
// PlayStation-style and Switch-style pads, touch), with the binding's text for key caps.
// The current input type is told from outside (the game's device tracking); the component
// announces every change, and announces the current type again on request, so that glyphs
// on screen can refresh. Pictures lie in the game data under "Resources/Glyphs/<Family>/".
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "Engine/Core/InputEvent.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"

namespace Engine {

enum class GlyphFamily { Keyboard, Xbox, PlayStation, Switch, Touch };

struct Glyph {
    // Resource path of the picture, "" when the action has no binding for the family.
    std::string TexturePath;
    // The binding as text ("C", "Space"); drawn over the key cap of keyboard glyphs.
    std::string Label;
    bool IsValid() const { return !TexturePath.empty(); }
};

class ControllerGlyphs : public Object {
public:
    enum class InputType { KeyboardMouse, Controller, Touch };

    static ControllerGlyphs& Get();

    // Once on, it stays on for the process: a phone build or a first touch switches it on.
    bool IsTouchMode() const { return _TouchMode; }
    // Switching it on also makes Touch the current input type (announced).
    void SetTouchMode(bool on);

    InputType GetInputType() const { return _Type; }
    // The pad in use, -1 for none; it picks the pad family of the default glyphs.
    int GetControllerDevice() const { return _Device; }
    // Announces the type when it or the device changes.
    void SetInputType(InputType type, int device = -1);
    // Announces the current type again.
    void Reannounce() { InputTypeChanged.Emit(_Type); }

    // The family of a pad by the name the system gives it; Xbox-style when nothing matches.
    static GlyphFamily FamilyForJoypadName(std::string_view name);
    // The family the current input type shows.
    GlyphFamily GetCurrentFamily() const;

    // The glyph of the action's first binding of the family, whatever the current device.
    Glyph GetGlyph(std::string_view action, GlyphFamily family) const;
    // The same for the current family.
    Glyph GetGlyph(std::string_view action) const { return GetGlyph(action, GetCurrentFamily()); }
    // The glyph of one bound input in a family; invalid when the input does not belong to it.
    static Glyph GlyphForEvent(const InputEvent& binding, GlyphFamily family);
    static std::string_view FamilyFolder(GlyphFamily family);

    Signal<InputType> InputTypeChanged;

    // Back to the start state (tests).
    void Reset();

private:
    ControllerGlyphs() = default;

    bool _TouchMode = false;
    InputType _Type = InputType::KeyboardMouse;
    int _Device = -1;
};

} // namespace Engine
