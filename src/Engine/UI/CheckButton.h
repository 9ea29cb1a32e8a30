// A toggle button with a switch picture after its text: the theme icons "checked" and
// "unchecked" of type "CheckButton" (and their "_disabled" forms).
#pragma once

#include "Engine/UI/Button.h"

namespace Engine {

class CheckButton : public Button {
public:
    explicit CheckButton(std::string name = {}, std::string text = {});

protected:
    TexturePtr StateIcon() const override;
    bool StateIconOnRight() const override { return true; }
};

} // namespace Engine
