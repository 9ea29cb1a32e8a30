#include "UI/Dialog/AllInDialog.h"

#include <memory>

#include "Engine/Input/InputMap.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"

namespace {
const Log& Logger() {
    static const Log log("AllInDialog");
    return log;
}
} // namespace

AllInDialog::AllInDialog() : Engine::Control("AllInDialog") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetZIndex(Global::Z_UIControl + 1);
    SetProcessInput(true);
    SetProcessMode(Engine::ProcessMode::Always);
    auto* background = AddNew<Engine::ColorRect>("ModalBackground", Engine::Color(0, 0, 0, 0.45f));
    background->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    auto* center = AddNew<Engine::CenterContainer>("Center");
    center->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    center->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* window = center->AddNew<Engine::PanelContainer>("Window");
    auto* column = window->AddNew<Engine::VBoxContainer>("Column");
    column->AddThemeConstantOverride("separation", 24);
    auto* title = column->AddNew<Engine::Label>("Title", "FEATURE_NAME_ALL_IN");
    title->SetFontSize(40);
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    CloseButton = column->AddNew<Engine::Button>("CloseButton", "UI_BUTTON_CLOSE");
    CloseButton->SetCustomMinimumSize({260, 64});
    CloseButton->SetFocusMode(Engine::FocusMode::All);
    CloseButton->Pressed.Connect(this, [this] {
        Sounds::PlayUISoundEffect(std::string(Sounds::MenuCancelOption));
        Close();
    });
}

AllInDialog* AllInDialog::Show(std::function<void()> on_closed, Engine::Node* parent) {
    if (!parent)
        if (Game* game = Game::Instance()) parent = game->MainCanvas;
    if (!parent) {
        Logger().Error("Show: nowhere to attach the dialog");
        return nullptr;
    }
    auto dialog = std::make_unique<AllInDialog>();
    AllInDialog* shown = dialog.get();
    shown->_OnClosed = std::move(on_closed);
    shown->_Open = true;
    parent->AddChild(std::move(dialog));
    shown->CloseButton->CallDeferredGrabFocus();
    return shown;
}

void AllInDialog::Close() {
    if (!_Open) return;
    _Open = false;
    Hide();
    AllInClosed.Emit();
    std::function<void()> closed = std::move(_OnClosed);
    _OnClosed = nullptr;
    QueueFree();
    if (closed) closed();
}

void AllInDialog::Input(Engine::InputEvent& event) {
    if (!_Open || event.IsHandled() || PlatformAPI::GetShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsActionPressed(event, "ui_cancel", false, true) || map.EventIsActionPressed(event, "pause_game", false, true)) {
        // The press closes this dialog only, not the one beneath.
        event.SetHandled();
        Close();
    }
}
