#include "UI/Dialog/QuickInfo.h"

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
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
    auto* background = info->AddNew<Engine::ColorRect>("Background", Engine::Color(0, 0, 0, 0.35f));
    background->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    auto* center = info->AddNew<Engine::CenterContainer>("Center");
    center->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    center->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* panel = center->AddNew<Engine::PanelContainer>("Panel");
    auto* column = panel->AddNew<Engine::VBoxContainer>("Column");
    auto* text = column->AddNew<Engine::Label>("Text");
    text->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    text->SetAutowrap(true);
    text->SetCustomMinimumSize({560, 0});
    text->SetFontSize(28);
    auto* ok = column->AddNew<Engine::Button>("OK", "UI_BUTTON_OK");
    ok->SetCustomMinimumSize({160, 56});
    ok->SetHSizeFlags(Engine::SizeShrinkCenter);
    ok->SetFocusMode(Engine::FocusMode::All);
    ok->AddToGroup("Buttons");
    return info;
}
CLATTERMOOR_REGISTER_LAYOUT(QuickInfo::LayoutPath, BuildQuickInfo);
} // namespace

QuickInfo::QuickInfo() : Engine::Control("QuickInfo") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetZIndex(Global::Z_UIControl);
}

QuickInfo* QuickInfo::Prompt(const std::string& text, std::function<void()> on_answered, Engine::Node* parent) {
    const bool saved = Game::IsDialogOpen;
    Game::IsDialogOpen = true;
    if (!parent && Game::Instance()) parent = Game::Instance()->MainCanvas;
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<QuickInfo> info = layout ? layout->InstantiateAs<QuickInfo>() : nullptr;
    if (!info || !parent) {
        Logger().Error("Cannot show '{}': {}", text, info ? "no parent to attach it to" : "its layout failed");
        Game::IsDialogOpen = saved;
        return nullptr;
    }
    info->_SavedDialogOpen = saved;
    info->_OnAnswered = std::move(on_answered);
    QuickInfo* raw = info.get();
    parent->AddChild(std::move(info));
    raw->Start(text);
    return raw;
}

void QuickInfo::Start(const std::string& text) {
    if (auto* label = GetNode<Engine::Label>("Center/Panel/Column/Text", true)) label->SetText(text);
    auto* ok = GetNode<Engine::Button>("Center/Panel/Column/OK", true);
    if (ok) {
        ok->Pressed.Connect(this, &QuickInfo::Close);
        if (!(GetGui() && GetGui()->IsTouchMode())) ok->GrabFocus();
    }
    ButtonSounds::PlayChangeOnFocus(this, "Buttons");
    if (auto* background = GetNode<Engine::Control>("Background", true))
        background->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) {
            const auto* button = dynamic_cast<const Engine::InputEventMouseButton*>(event);
            if (button && button->ButtonIndex == Engine::MouseButton::Left) Close();
        });
}

void QuickInfo::Close() {
    if (_Closed) return;
    _Closed = true;
    ButtonSounds::PlayUISound(Sounds::MenuSelectOption);
    Hide();
    Game::IsDialogOpen = _SavedDialogOpen;
    QueueFree();
    if (_OnAnswered) _OnAnswered();
    Closed.Emit();
}
