// Text typed by the player (UTF-8), after the keyboard layout and input method have done
// their work; text fields take this rather than key events.
#pragma once

#include <string>

#include "Engine/Core/InputEvent.h"

namespace Engine {

class InputEventText : public InputEvent {
public:
    std::string Text;

    InputEventText() = default;
    explicit InputEventText(std::string text) : Text(std::move(text)) {}
};

} // namespace Engine
