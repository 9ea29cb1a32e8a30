// The all-in opener's help window; see HowItWorksDialog.h.
#include "UI/Dialog/HowItWorksDialog.h"

#include <fmt/format.h>

#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/MarginContainer.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/ScrollContainer.h"
#include "Game.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "Util/NumberFormat.h"

namespace {
// Builds the help window's node tree and runs it from opening to freeing. The builder is
// registered under the layout path, and Show creates an instance through that path and hands it to
// the parent. Entering the tree binds the parts by name, fills the text and asks for the focus.
// The ways to close it meet in Close, which only marks, sounds and hides; the visibility handler
// then queues the free and runs the opener's callback, before Closed is emitted.
const std::string Column = "Center/Window/Margin/Column/";

Log& Logger() {
    static Log logger("HowItWorksDialog");
    return logger;
}

// Only the downward half of a click or tap counts, so letting go of the press that opened the help
// does not close it. Which mouse button it was makes no difference.
bool IsPress(const Engine::InputEvent& event) {
    if (const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(&event)) return mouse->Pressed;
    if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event)) return touch->Pressed;
    return false;
}

// The dimmed background over the whole screen, a panel with the title, the scrolling text and
// the close button.
std::unique_ptr<Engine::Node> BuildHowItWorksDialog() {
    const bool phone = PlatformAPI::IsUsingPhone();
    auto dialog = std::make_unique<HowItWorksDialog>();
    auto* background = dialog->AddNew<Engine::ColorRect>("ModalBackground", Engine::Color(0, 0, 0, 0.5f));
    background->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // The three mouse filters work together: the background takes presses outside the window, the
    // full-screen centring container lets them through to it, and the window keeps its own, so a
    // press on the text or the margin does not close the help.
    background->SetMouseFilter(Engine::MouseFilter::Stop);
    auto* center = dialog->AddNew<Engine::CenterContainer>("Center");
    center->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    center->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* window = center->AddNew<Engine::PanelContainer>("Window");
    window->SetMouseFilter(Engine::MouseFilter::Stop);
    auto* margin = window->AddNew<Engine::MarginContainer>("Margin");
    margin->SetMarginAll(phone ? 18 : 24);
    auto* column = margin->AddNew<Engine::VBoxContainer>("Column");
    column->AddThemeConstantOverride("separation", phone ? 12 : 20);
    auto* title = column->AddNew<Engine::Label>("Title", "ALLIN_HOWITWORKS_TITLE");
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    title->SetFontSize(phone ? 40 : 36);
    auto* scroll = column->AddNew<Engine::ScrollContainer>("Scroll");
    scroll->SetCustomMinimumSize(phone ? Engine::Vector2{1040.0f, 430.0f} : Engine::Vector2{900.0f, 360.0f});
    // With no sideways scrolling the text has a bounded width to wrap in. The label then grows to
    // its full height inside the fixed-size scroll area, which is what gives it something to
    // scroll.
    scroll->SetHorizontalScrollMode(Engine::ScrollContainer::ScrollMode::Disabled);
    auto* text = scroll->AddNew<Engine::RichTextLabel>("TextLabel");
    text->SetAutowrap(true);
    text->SetFitContent(true);
    text->SetHSizeFlags(Engine::SizeExpandFill);
    text->AddThemeFontSizeOverride("normal_font_size", phone ? 34 : 26);
    // The label covers the scroll area, so it must let the mouse through for wheel and drag to
    // reach the container.
    text->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* close = column->AddNew<Engine::Button>("CancelButton", "UI_BUTTON_CLOSE");
    close->SetCustomMinimumSize(phone ? Engine::Vector2{320, 100} : Engine::Vector2{260, 64});
    close->AddThemeFontSizeOverride("font_size", phone ? 38 : 28);
    close->SetHSizeFlags(Engine::SizeShrinkCenter);
    close->SetFocusMode(Engine::FocusMode::All);
    return dialog;
}
CLATTERMOOR_REGISTER_LAYOUT(HowItWorksDialog::HowItWorksDialogSceneResourcePath, BuildHowItWorksDialog);
} // namespace

// The root spans the screen but ignores the mouse itself; its children decide what is taken.
HowItWorksDialog::HowItWorksDialog() : Engine::Control("HowItWorksDialog") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetZIndex(Global::Z_UIControl + 2);
    SetProcessInput(true);
    // It opens over a paused run.
    SetProcessMode(Engine::ProcessMode::Always);
}

// The opener's callback does not run when this returns null. Otherwise the pointer belongs to the
// parent and is good only until the closed window is freed.
HowItWorksDialog* HowItWorksDialog::Show(std::function<void()> on_closed, Engine::Node* parent) {
    if (!parent)
        if (Game* game = Game::Instance()) parent = game->MainCanvas;
    auto layout = Global::Resources().GetAs<Engine::Layout>(HowItWorksDialogSceneResourcePath);
    std::unique_ptr<HowItWorksDialog> dialog = layout ? layout->InstantiateAs<HowItWorksDialog>() : nullptr;
    if (!dialog || !parent) {
        // A dialog that was made but has no parent is destroyed on return.
        Logger().Error(dialog ? "Show: nowhere to attach the help" : "Show: the help's layout failed");
        return nullptr;
    }
    // Set before the window enters the tree, so a close at any later moment finds the callback.
    dialog->_OnClosed = std::move(on_closed);
    HowItWorksDialog* shown = dialog.get();
    parent->AddChild(std::move(dialog));
    return shown;
}

void HowItWorksDialog::BindLayout() {
    // The window may enter the tree more than once; a set TextLabel means the signals are
    // connected, and connecting them again would run the handlers twice.
    if (TextLabel) return;
    ModalBackground = GetNode<Engine::ColorRect>("ModalBackground", true);
    TextLabel = GetNode<Engine::RichTextLabel>(Column + "Scroll/TextLabel", true);
    CancelButton = GetNode<Engine::Button>(Column + "CancelButton", true);
    if (CancelButton) CancelButton->Pressed.Connect(this, [this] { Close(); });
    if (ModalBackground)
        ModalBackground->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) {
            if (event && IsPress(*event) && !PlatformAPI::GetShouldIgnoreInputs()) Close();
        });
}

// The builder has made all children by now, so they can be looked up here. Binding comes first
// because Update writes through the bound pointers.
void HowItWorksDialog::EnterTree() {
    BindLayout();
    Update();
}

std::string HowItWorksDialog::HelpText() {
    const std::string cooldown = NumberFormat::FormatFloat(GameVars::AllInCooldownSeconds, 0);
    return fmt::format("{}\n\n{}\n\n{}", Engine::Tr("ALLIN_HOWITWORKS_0"), Engine::Tr("ALLIN_HOWITWORKS_1"),
                       Engine::TrFormat("ALLIN_HOWITWORKS_2", {{"cooldown", cooldown}}));
}

void HowItWorksDialog::Update() {
    // The text is built again on each call, so calling Update once more picks up a changed
    // language or cooldown.
    if (TextLabel) TextLabel->SetText(HelpText());
    // In touch mode too: the help has one thing to do.
    if (CancelButton) CancelButton->CallDeferredGrabFocus();
}

void HowItWorksDialog::Input(Engine::InputEvent& event) {
    // A closed window stays in the tree until its queued free, so it can still be offered events
    // and has to turn them down.
    if (_Closed || event.IsHandled() || PlatformAPI::GetShouldIgnoreInputs()) return;
    if (Engine::InputMap::Get().EventIsActionPressed(event, "ui_cancel", false, true)) {
        event.SetHandled();
        Close();
    }
}

void HowItWorksDialog::Close() {
    if (_Closed) return;
    // Set before anything else, so a callback or listener that calls Close again returns at once.
    _Closed = true;
    // The press that closes the help must not reach the all-in dialog beneath.
    if (Engine::SceneTree* tree = GetTree()) Engine::Gui::Of(*tree).AcceptCurrentEvent();
    Sounds::PlayUISoundEffect(std::string(Sounds::MenuCancelOption));
    // Hiding leads to OnVisibilityChanged, so the opener's callback has run by the time Closed is
    // emitted. The free is only queued, which keeps the members usable for the emit below.
    Hide();
    Closed.Emit();
}

void HowItWorksDialog::OnVisibilityChanged() {
    // Becoming visible is of no interest here, and a second hide must neither queue another free
    // nor call back again.
    if (IsVisible() || _Freed) return;
    _Freed = true;
    QueueFree();
    // Moved to a local and the member emptied before the call, so the callback cannot be run a
    // second time from inside itself. A moved-from function has no guaranteed state, hence the
    // explicit null.
    std::function<void()> closed = std::move(_OnClosed);
    _OnClosed = nullptr;
    if (closed) closed();
}
