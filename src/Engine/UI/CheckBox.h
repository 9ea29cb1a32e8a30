// A toggle button with a box picture before its text: the theme icons "checked" and
// "unchecked" of type "CheckBox" (and their "_disabled" forms).
#pragma once

#include "Engine/UI/Button.h"

namespace Engine {

class CheckBox : public Button {
public:
    explicit CheckBox(std::string name = {}, std::string text = {});

protected:
    TexturePtr StateIcon() const override;
};

} // namespace Engine
