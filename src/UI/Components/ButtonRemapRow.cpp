// A rebinding row; see ButtonRemapRow.h.
#include "UI/Components/ButtonRemapRow.h"


#include "Engine/UI/TextUtf.h"
#include "Engine/UI/Label.h"
#include "Global/Platform/PlatformAPI.h"

ButtonRemapRow::ButtonRemapRow(std::string name) : Engine::HBoxContainer(std::move(name)) {
    AddThemeConstantOverride("separation", 24);
    _Label = AddNew<Engine::Label>("Label");
    // The label takes the free width, which leaves the button at the end of the row.
    _Label->SetHSizeFlags(Engine::SizeExpandFill);
    _Label->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    const bool phone = PlatformAPI::IsUsingPhone();
    _Label->SetFontSize(phone ? 40 : 26);
    _Button = AddNew<RemapButton>("RemapButton");
    if (phone) _Button->SetCustomMinimumSize({300, 72});
    _Button->SetVSizeFlags(Engine::SizeShrinkCenter);
}

void ButtonRemapRow::SetLabelText(std::string text) {
    _LabelText = std::move(text);
    RefreshLabel();
}

void ButtonRemapRow::SetAction(std::string action) {
    if (_Button) _Button->SetAction(std::move(action));
    // The label can be derived from the action, so it is refreshed with it.
    RefreshLabel();
}

const std::string& ButtonRemapRow::GetAction() const {
    // A reference is returned, so the empty string has to outlive the call.
    static const std::string none;
    return _Button ? _Button->GetAction() : none;
}

void ButtonRemapRow::SetType(RemapButton::InputType type) {
    if (_Button) _Button->SetType(type);
}

RemapButton::InputType ButtonRemapRow::GetType() const {
    return _Button ? _Button->GetType() : RemapButton::InputType::Keyboard;
}

// The action "downgrade" gives "UI_REMAP_DOWNGRADE"; RefreshLabel hands this key to the label
// without a Tr call of its own.
std::string ButtonRemapRow::GetLabelByAction(const std::string& action) {
    return Engine::TextUtf::ToUpper("UI_REMAP_" + action);
}

// False without a button, as well as when the button itself reports false.
bool ButtonRemapRow::SaveChanges() { return _Button && _Button->SaveChanges(); }

void ButtonRemapRow::RefreshLabel() {
    if (!_Label) return;
    // A text set with SetLabelText wins until it is set to empty again; then the action's key
    // comes back.
    _Label->SetText(!_LabelText.empty() ? _LabelText : GetLabelByAction(GetAction()));
}
