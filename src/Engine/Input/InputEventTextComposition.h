// Text the input method is still composing (not yet typed): shown at the caret of the text
// field with the focus until an InputEventText commits it or an empty composition ends it.
// Caret is the input method's cursor inside the composition, in characters.
#pragma once

#include <string>

#include "Engine/Core/InputEvent.h"

namespace Engine {

class InputEventTextComposition : public InputEvent {
public:
    std::string Text;
    int Caret = 0;

    InputEventTextComposition() = default;
    InputEventTextComposition(std::string text, int caret) : Text(std::move(text)), Caret(caret) {}
};

} // namespace Engine
