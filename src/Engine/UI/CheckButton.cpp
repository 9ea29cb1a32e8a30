/*
 * Builds a switch from Button by turning toggle mode on and supplying a state picture.
 */
#include "Engine/UI/CheckButton.h"

namespace Engine {

CheckButton::CheckButton(std::string name, std::string text)
    : Button(name.empty() ? "CheckButton" : std::move(name), std::move(text)) {
    SetThemeTypes("CheckButton", "Button");
    SetToggleMode(true);
    SetTextAlignment(HorizontalAlignment::Left);
}

// Button's size cache compares pressed and disabled, so pictures of different sizes are measured
// again.
TexturePtr CheckButton::StateIcon() const {
    const bool on = IsPressed();
    if (IsDisabled()) return GetThemeIcon(on ? "checked_disabled" : "unchecked_disabled");
    return GetThemeIcon(on ? "checked" : "unchecked");
}

} // namespace Engine
