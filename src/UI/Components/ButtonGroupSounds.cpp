/*
 * Connects to the focus and press signals of the controls handed to SetInputs. Both signals end in
 * Record, which keeps the control and its position; a press then goes on to choose and play a
 * sound. Controls are held by weak references, so one destroyed elsewhere reads as null and is
 * passed over.
 */
#include "UI/Components/ButtonGroupSounds.h"

#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonSounds.h"

ButtonGroupSounds::ButtonGroupSounds() : Engine::Node("ButtonGroupSounds") {}

void ButtonGroupSounds::SetInputs(std::vector<Engine::Control*> inputs) {
    _Inputs.clear();
    for (Engine::Control* control : inputs) {
        if (!control) continue;
        _Inputs.emplace_back(control);
        bool connected = false;
        for (auto& c : _Connected) connected = connected || c.Get() == control;
        if (connected) continue;
        _Connected.emplace_back(control);
        Engine::WeakRef<Engine::Control> ref(control);
        control->FocusEntered.Connect(this, [this, ref] {
            if (auto* c = ref.Get()) Record(c);
        });
        if (auto* button = dynamic_cast<Engine::BaseButton*>(control)) {
            button->ButtonDown.Connect(this, [this, ref] {
                if (auto* c = ref.Get()) OnPressed(c);
            });
        }
    }
    // A control focused before it was connected has sent its signal already, so it is recorded
    // here.
    for (auto& input : _Inputs)
        if (auto* c = input.Get(); c && c->HasFocus()) Record(c);
}

void ButtonGroupSounds::Record(Engine::Control* control) {
    for (std::size_t i = 0; i < _Inputs.size(); ++i) {
        if (_Inputs[i].Get() != control) continue;
        _LastFocused = Engine::WeakRef<Engine::Control>(control);
        // The index counts kept entries: in a list of A, null, B the control B is 1.
        LastIdx = static_cast<int>(i);
        return;
    }
}

void ButtonGroupSounds::OnPressed(Engine::Control* control) {
    auto* pressable = dynamic_cast<Engine::BaseButton*>(control);
    if (!pressable || pressable->IsDisabled()) return;
    Record(control);
    bool cancels = false;
    if (auto* button = dynamic_cast<Engine::Button*>(control)) {
        const std::string shown = button->Translated(button->GetText());
        // Compares the text as shown, so it works in the current language.
        cancels = shown == Engine::Tr("UI_BUTTON_CANCEL") || shown == Engine::Tr("UI_BUTTON_CLOSE");
    }
    ButtonSounds::PlayUISound(cancels ? Sounds::MenuCancelOption : Sounds::MenuSelectOption);
}
