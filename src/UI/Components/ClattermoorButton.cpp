/*
 * A textured button with a centred caption and menu sounds for pressing and for gaining focus.
 * Text and font size are stored first and reach the label only inside the tree, so values set
 * earlier are applied by EnterTree.
 */
#include "UI/Components/ClattermoorButton.h"

#include "Engine/UI/Label.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonSounds.h"

ClattermoorButton::ClattermoorButton(std::string name) : Engine::TextureButton(std::move(name)) {
    auto* label = AddNew<Engine::Label>("Label");
    label->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    label->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    label->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    label->SetMouseFilter(Engine::MouseFilter::Ignore);
    label->SetOutline(6, Engine::Colors::Black);

    Pressed.Connect(this, [this] {
        if (IsDisabled() || !IsPlayingMenuSounds) return;
        ButtonSounds::PlayUISound(IsCancelButton ? Sounds::MenuCancelOption : Sounds::MenuSelectOption);
    });
    FocusEntered.Connect(this, [this] {
        if (!IsDisabled() && IsPlayingMenuSounds) ButtonSounds::PlayUISound(Sounds::MenuChangeOption);
    });
    // Hovering takes the focus, so the FocusEntered handler above plays the sound and none is
    // needed here. Hidden, fully transparent, disabled or unfocusable buttons are left out.
    MouseEntered.Connect(this, [this] {
        if (!IsDisabled() && IsVisibleInTree() && GetGlobalModulate().a > 0.0f && GetFocusMode() != Engine::FocusMode::None &&
            !HasFocus())
            GrabFocus();
    });
}

Engine::Label* ClattermoorButton::GetLabel() const { return GetNode<Engine::Label>("Label", true); }

void ClattermoorButton::SetText(const std::string& text) {
    _Text = text;
    if (IsInsideTree()) Apply();
}

void ClattermoorButton::SetFontSize(int size) {
    _FontSize = size;
    if (IsInsideTree()) Apply();
}

void ClattermoorButton::EnterTree() {
    Apply();
    // Focusability follows the disabled state at the moment of entry; with None, the hover handler
    // above does not grab the focus either.
    SetFocusMode(IsDisabled() ? Engine::FocusMode::None : Engine::FocusMode::All);
}

void ClattermoorButton::Apply() {
    if (Engine::Label* label = GetLabel()) {
        label->SetText(_Text);
        label->SetFontSize(_FontSize);
    }
}
