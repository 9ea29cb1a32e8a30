/*
 * Builds a check box from Button by turning toggle mode on and supplying a state picture.
 */
#include "Engine/UI/CheckBox.h"

namespace Engine {

CheckBox::CheckBox(std::string name, std::string text)
    : Button(name.empty() ? "CheckBox" : std::move(name), std::move(text)) {
    SetThemeTypes("CheckBox", "Button");
    SetToggleMode(true);
    SetTextAlignment(HorizontalAlignment::Left);
}

// The picture depends only on pressed and disabled, the two states Button's size cache compares.
TexturePtr CheckBox::StateIcon() const {
    const bool on = IsPressed();
    if (IsDisabled()) return GetThemeIcon(on ? "checked_disabled" : "unchecked_disabled");
    return GetThemeIcon(on ? "checked" : "unchecked");
}

} // namespace Engine
