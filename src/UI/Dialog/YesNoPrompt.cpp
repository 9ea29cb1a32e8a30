/*
 * Registers a builder for the prompt's node tree and puts a question to the player through it. The
 * Prompt overloads all end in the one taking an AnswerCallback, which has the frame opened, stores
 * the callback and then calls Start to fill in the texts and connect the input. Button presses,
 * the cancel and pause actions and background clicks all lead to Answer, which accepts the first
 * answer and ignores later ones.
 */
#include "UI/Dialog/YesNoPrompt.h"

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonSounds.h"

namespace {
const Log& Logger() {
    static const Log log("YesNoPrompt");
    return log;
}

std::unique_ptr<Engine::Node> BuildPrompt() {
    auto prompt = std::make_unique<YesNoPrompt>();
    auto* column = ModalPrompt::BuildFrame(*prompt);
    auto* buttons = column->AddNew<Engine::HBoxContainer>("Buttons");
    buttons->SetAlignment(Engine::BoxAlignment::Center);
    for (const char* name : {"Yes", "No"}) {
        auto* b = buttons->AddNew<Engine::Button>(name, name);
        b->SetCustomMinimumSize({160, 56});
        b->SetFocusMode(Engine::FocusMode::All);
        // Start passes this same group name to ButtonSounds, so the two must stay equal.
        b->AddToGroup("Buttons");
    }
    buttons->GetChild(0)->SetName("Yes");
    return prompt;
}
CLATTERMOOR_REGISTER_LAYOUT(YesNoPrompt::LayoutPath, BuildPrompt);
} // namespace

YesNoPrompt::YesNoPrompt() : ModalPrompt("YesNoPrompt") {}

YesNoPrompt* YesNoPrompt::Prompt(const std::string& text, PlainCallback on_answered) {
    return Prompt(text, std::move(on_answered), Options{});
}

YesNoPrompt* YesNoPrompt::Prompt(const std::string& text, PlainCallback on_answered, const Options& opts) {
    AnswerCallback adapted;
    // An empty callback must stay empty: wrapped in a lambda it would pass the test in Answer and
    // then throw when called.
    if (on_answered) adapted = [cb = std::move(on_answered)](bool) { cb(); };
    return Prompt(text, std::move(adapted), opts);
}

YesNoPrompt* YesNoPrompt::Prompt(const std::string& text, AnswerCallback on_answered, const Options& opts) {
    YesNoPrompt* prompt = Open<YesNoPrompt>(
        LayoutPath, opts.parent, [&](const char* why) { Logger().Error("Cannot open the prompt '{}': {}", text, why); },
        [&](YesNoPrompt& made) { made._OnAnswered = std::move(on_answered); });
    // A null result means that nothing was opened, so Start is skipped and the caller gets the
    // null.
    if (prompt) prompt->Start(text, opts);
    return prompt;
}

void YesNoPrompt::Start(const std::string& text, const Options& opts) {
    Result = false;
    AnswerRequired = opts.answer_required;
    auto* label = GetNode<Engine::Label>("Center/Panel/Column/Text", true);
    auto* yes = GetNode<Engine::Button>("Center/Panel/Column/Buttons/Yes", true);
    auto* no = GetNode<Engine::Button>("Center/Panel/Column/Buttons/No", true);
    if (label) label->SetText(text);
    if (yes) {
        yes->SetText(opts.yes_text);
        yes->Pressed.Connect(this, [this] { Answer(true); });
    }
    if (no) {
        no->SetText(opts.no_text);
        no->Pressed.Connect(this, [this] { Answer(false); });
    }
    if (auto* background = GetNode<Engine::Control>("Background", true))
        background->GuiInputSignal.Connect(this, &YesNoPrompt::OnBackgroundInput);
    SetProcessInput(true);
    // In touch mode nothing takes the focus by itself.
    const bool touch = GetGui() && GetGui()->IsTouchMode();
    // With the default options this is the No button, so a hasty confirm does not agree to
    // anything.
    if (Engine::Button* first = opts.default_answer ? yes : no; first && !touch) first->GrabFocus();
    // Connected after the first focus, so opening the prompt is silent.
    ButtonSounds::PlayChangeOnFocus(this, "Buttons");
}

void YesNoPrompt::Answer(bool yes) {
    // The node outlives this call until its queued deletion, so a second click or key press can
    // still arrive here.
    if (_Answered) return;
    _Answered = true;
    Result = yes;
    ButtonSounds::PlayUISound(yes ? Sounds::MenuSelectOption : Sounds::MenuCancelOption);
    Hide();
    SetProcessInput(false);
    // Restored before the callback runs: if the callback opens another dialog, that one's flag is
    // not overwritten afterwards.
    Game::IsDialogOpen = _SavedDialogOpen;
    // Deletion is only queued, which keeps the callback and the signal below usable.
    QueueFree();
    if (_OnAnswered) _OnAnswered(yes);
    Answered.Emit(yes);
}

void YesNoPrompt::Input(Engine::InputEvent& event) {
    if (_Answered || PlatformAPI::GetShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsActionPressed(event, "ui_cancel", false, true) || map.EventIsActionPressed(event, "pause_game", false, true)) {
        event.SetHandled();
        Answer(false);
    }
}

void YesNoPrompt::OnBackgroundInput(Engine::InputEvent* event) {
    const auto* button = dynamic_cast<const Engine::InputEventMouseButton*>(event);
    // AnswerRequired blocks only this route; the cancel and pause actions in Input still answer
    // No.
    if (!button || button->ButtonIndex != Engine::MouseButton::Left || AnswerRequired) return;
    Answer(false);
}
