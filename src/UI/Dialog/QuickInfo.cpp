/*
 * Builds the one-button message and carries it from opening to answer. Prompt creates the dialog
 * through the inherited Open and stores the callback in it before Start fills in the text and
 * connects the controls. The button and a left click on the background both lead to Close, which
 * acts once and reports the answer.
 */
#include "UI/Dialog/QuickInfo.h"

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonSounds.h"

namespace {
const Log& Logger() {
    static const Log log("QuickInfo");
    return log;
}

std::unique_ptr<Engine::Node> BuildQuickInfo() {
    auto info = std::make_unique<QuickInfo>();
    auto* column = ModalPrompt::BuildFrame(*info);
    auto* ok = column->AddNew<Engine::Button>("OK", "UI_BUTTON_OK");
    ok->SetCustomMinimumSize({160, 56});
    ok->SetHSizeFlags(Engine::SizeShrinkCenter);
    ok->SetFocusMode(Engine::FocusMode::All);
    ok->AddToGroup("Buttons");
    return info;
}
CLATTERMOOR_REGISTER_LAYOUT(QuickInfo::LayoutPath, BuildQuickInfo);
} // namespace

QuickInfo::QuickInfo() : ModalPrompt("QuickInfo") {}

QuickInfo* QuickInfo::Prompt(const std::string& text, std::function<void()> on_answered, Engine::Node* parent) {
    // Both lambdas capture by reference, so they are valid only while Prompt is running. The
    // second one moves the callback into the new dialog.
    QuickInfo* info = Open<QuickInfo>(
        LayoutPath, parent, [&](const char* why) { Logger().Error("Cannot show '{}': {}", text, why); },
        [&](QuickInfo& made) { made._OnAnswered = std::move(on_answered); });
    if (info) info->Start(text);
    return info;
}

void QuickInfo::Start(const std::string& text) {
    if (auto* label = GetNode<Engine::Label>("Center/Panel/Column/Text", true)) label->SetText(text);
    auto* ok = GetNode<Engine::Button>("Center/Panel/Column/OK", true);
    if (ok) {
        ok->Pressed.Connect(this, &QuickInfo::Close);
        if (!(GetGui() && GetGui()->IsTouchMode())) ok->GrabFocus();
    }
    // Works on the group "Buttons", which the OK button joined when it was built.
    ButtonSounds::PlayChangeOnFocus(this, "Buttons");
    if (auto* background = GetNode<Engine::Control>("Background", true))
        background->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) {
            // The cast gives null for a null event as for other kinds. Press and release are not
            // told apart; _Closed makes a second call do nothing.
            const auto* button = dynamic_cast<const Engine::InputEventMouseButton*>(event);
            if (button && button->ButtonIndex == Engine::MouseButton::Left) Close();
        });
}

void QuickInfo::Close() {
    if (_Closed) return;
    _Closed = true;
    ButtonSounds::PlayUISound(Sounds::MenuSelectOption);
    Hide();
    // Restored before the callback, so a dialog opened from there finds the earlier value. Members
    // are still used after QueueFree, so the object has to outlive that call.
    Game::IsDialogOpen = _SavedDialogOpen;
    QueueFree();
    if (_OnAnswered) _OnAnswered();
    Closed.Emit();
}
