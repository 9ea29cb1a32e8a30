/*
 * Shows the experience and tickets to be gained, asks Yes or No, and reports the answer once. The
 * other Prompt() and PromptOverwrite() overloads lead to the Prompt() that takes an
 * AnswerCallback, which streams the registered layout, attaches the prompt and hands over to
 * StartPrompt(). Stats and options are copied for the load, so the callback does not lean on the
 * caller's own objects. Game::IsDialogOpen is raised at the request, and its earlier value travels
 * along until Answer() or a failed load puts it back. The buttons, a background click and a run
 * with nothing to gain all end in Answer().
 */
#include "UI/Dialog/ConfirmCashOutPrompt.h"

#include <cmath>
#include <memory>

#include "Engine/Core/Deferred.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Relics/CogWheelRelic.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonSounds.h"
#include "Util/NumberFormat.h"

namespace {
const Log& Logger() {
    static const Log log("ConfirmCashOutPrompt");
    return log;
}

// These paths must match the node names BuildPrompt() gives. StartPrompt() skips a control it gets
// no pointer for, so a renamed button would be left without its handler.
constexpr const char* TextPath = "Center/Panel/Column/Text";
constexpr const char* YesPath = "Center/Panel/Column/Buttons/Yes";
constexpr const char* NoPath = "Center/Panel/Column/Buttons/No";

std::unique_ptr<Engine::Node> BuildPrompt() {
    const bool phone = PlatformAPI::IsUsingPhone();
    auto prompt = std::make_unique<ConfirmCashOutPrompt>();
    auto* column = ModalPrompt::BuildFrame(*prompt);
    ModalPrompt::SetPanelMargin(*prompt, phone ? 28.0f : 24.0f);
    column->AddThemeConstantOverride("separation", phone ? 24 : 18);
    // The figures are coloured, so the message is rich text in place of the frame's label.
    if (Engine::Node* plain = column->GetNode("Text")) column->RemoveChild(plain);
    // The new node takes over the name of the removed label, so TextPath leads to it; the old one
    // has to go first to free that name.
    auto* text = column->AddNew<Engine::RichTextLabel>("Text");
    text->SetFitContent(true);
    text->SetAutowrap(true);
    text->SetCustomMinimumSize({phone ? 900.0f : 640.0f, 0});
    text->AddThemeFontSizeOverride("normal_font_size", phone ? 44 : 28);
    text->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* buttons = column->AddNew<Engine::HBoxContainer>("Buttons");
    buttons->SetAlignment(Engine::BoxAlignment::Center);
    buttons->AddThemeConstantOverride("separation", phone ? 32 : 16);
    for (const char* name : {"Yes", "No"}) {
        auto* b = ModalPrompt::AddDialogButton(*buttons, name, name, phone);
        // StartPrompt() passes this group name to ButtonSounds, so a button left out of the group
        // would get no focus sound from it.
        b->AddToGroup("Buttons");
    }
    return prompt;
}
CLATTERMOOR_REGISTER_LAYOUT(ConfirmCashOutPrompt::LayoutPath, BuildPrompt);

// The reference is weak because the parent node owns the prompt; once the prompt is freed,
// Current() gives null. A newer prompt replaces the older one here.
Engine::WeakRef<ConfirmCashOutPrompt>& CurrentPrompt() {
    static Engine::WeakRef<ConfirmCashOutPrompt> prompt;
    return prompt;
}

} // namespace

// A field counts as given when it holds a value, even false: a default_answer of false here wins
// over a default of true.
ConfirmCashOutPrompt::Options ConfirmCashOutPrompt::Options::MergedOver(const Options& defaults) const {
    Options merged = *this;
    if (!merged.text) merged.text = defaults.text;
    if (!merged.yes_text) merged.yes_text = defaults.yes_text;
    if (!merged.no_text) merged.no_text = defaults.no_text;
    if (!merged.default_answer) merged.default_answer = defaults.default_answer;
    if (!merged.answer_required) merged.answer_required = defaults.answer_required;
    if (!merged.parent) merged.parent = defaults.parent;
    return merged;
}

ConfirmCashOutPrompt::ConfirmCashOutPrompt() : ModalPrompt("ConfirmCashOutPrompt") {
    // Keeps the prompt working while the game is paused.
    SetProcessMode(Engine::ProcessMode::Always);
}

// The 64-bit maximum for a real that has no whole 64-bit value (NaN, infinite, 2^63 and more);
// converting those is undefined, so they are caught before.
std::int64_t ConfirmCashOutPrompt::WholeExp(double exp) {
    // 2^63 is exact as a double, while the largest 64-bit integer, 2^63 - 1, is not and would
    // round up to it. Hence the bound is this constant, compared with >=.
    constexpr double TwoTo63 = 9223372036854775808.0;
    if (!std::isfinite(exp) || exp >= TwoTo63) return Global::IntMaxValue;
    // Experience is never below zero; a negative real has nothing to earn.
    if (exp < 0.0) return 0;
    // Rounds down, so 12.9 is shown as 12.
    return static_cast<std::int64_t>(std::floor(exp));
}

ConfirmCashOutPrompt* ConfirmCashOutPrompt::Current() { return CurrentPrompt().Get(); }

std::int64_t ConfirmCashOutPrompt::ShownExp(const GameStats& stats) {
    // CalculateEXP() runs on a copy, so the caller's record stays as it was.
    GameStats copy = stats;
    // The bonus is applied to the real value and the result is rounded once, so no fraction is
    // lost before the bonus. Whether it applies is read from the record itself.
    return WholeExp(CogWheelRelic::ApplyBonusExp(copy.CalculateEXP(), stats.HasCogWheel));
}

std::int64_t ConfirmCashOutPrompt::ShownTickets(const GameStats& stats) {
    return CogWheelRelic::ApplyBonusTickets(stats.TicketsEarned, stats.HasCogWheel);
}

void ConfirmCashOutPrompt::Prompt(const GameStats* stats, PlainCallback on_answered, const Options& opts) {
    AnswerCallback adapted;
    // An empty callback stays empty. Wrapped regardless, it would look callable and throw
    // std::bad_function_call when the answer came.
    if (on_answered) adapted = [cb = std::move(on_answered)](bool) { cb(); };
    Prompt(stats, std::move(adapted), opts);
}

void ConfirmCashOutPrompt::PromptOverwrite(const GameStats* stats, PlainCallback on_answered, Options opts) {
    AnswerCallback adapted;
    if (on_answered) adapted = [cb = std::move(on_answered)](bool) { cb(); };
    PromptOverwrite(stats, std::move(adapted), std::move(opts));
}

void ConfirmCashOutPrompt::PromptOverwrite(const GameStats* stats, AnswerCallback on_answered, Options opts) {
    Options defaults;
    defaults.text = OverwriteText;
    defaults.yes_text = "UI_BUTTON_YES";
    defaults.no_text = "UI_BUTTON_NO";
    defaults.default_answer = false;
    defaults.answer_required = false;
    // The caller's buttons, default answer and parent win over these defaults, but the text is set
    // again afterwards. Options with their own text and default_answer true thus give
    // OverwriteText with Yes focused.
    opts = opts.MergedOver(defaults);
    opts.text = OverwriteText;
    Prompt(stats, std::move(on_answered), opts);
}

void ConfirmCashOutPrompt::Prompt(const GameStats* stats, AnswerCallback on_answered, const Options& opts) {
    // Read before the flag is raised, so that a prompt opened over another dialog gives back true,
    // not false. Raising it now, not on arrival, makes the game count a dialog as open during the
    // load too.
    const bool saved = Game::IsDialogOpen;
    Game::IsDialogOpen = true;
    std::optional<GameStats> copy;
    if (stats) copy = *stats;
    Options options = opts;
    if (!options.text) options.text = DefaultText;
    // Runs before the callback on failure, so the callback already finds the earlier dialog flag.
    auto give_up = [saved](const char* why) {
        Logger().Error("Cannot open the cash-out prompt: {}", why);
        Game::IsDialogOpen = saved;
    };
    // A failed load still reaches the callback, which then answers No.
    Global::Resources().Stream(
        LayoutPath, [saved, copy = std::move(copy), options, cb = std::move(on_answered), give_up](const Loader::ResourcePtr& resource) mutable {
            // The cast gives null both for a failed load and for a resource of another type.
            auto layout = std::dynamic_pointer_cast<Engine::Layout>(resource);
            std::unique_ptr<ConfirmCashOutPrompt> prompt = layout ? layout->InstantiateAs<ConfirmCashOutPrompt>() : nullptr;
            Engine::Node* parent = options.parent;
            // The main canvas is looked up when the layout arrives, not when the prompt was asked
            // for.
            if (!parent && Game::Instance()) parent = Game::Instance()->MainCanvas;
            if (!prompt || !parent) {
                give_up(prompt ? "no parent to attach it to" : "its layout failed");
                if (cb) cb(false);
                return;
            }
            prompt->_SavedDialogOpen = saved;
            prompt->_OnAnswered = std::move(cb);
            // The unique_ptr is moved into the parent, which owns the prompt from then on; this
            // plain pointer is for the call that follows.
            ConfirmCashOutPrompt* raw = prompt.get();
            CurrentPrompt() = Engine::WeakRef<ConfirmCashOutPrompt>(raw);
            parent->AddChild(std::move(prompt));
            // Comes after AddChild() because taking the focus and asking for the Gui need the
            // prompt in the tree. The stats pointer is good only during this call, and
            // StartPrompt() does not keep it.
            raw->StartPrompt(copy ? &*copy : nullptr, options);
        });
}

void ConfirmCashOutPrompt::StartPrompt(const GameStats* stats, const Options& opts) {
    // Without stats the figures stay "?" and the question is still asked.
    std::string exp_text = "?";
    std::string tickets_text = "?";
    if (stats) {
        const std::int64_t exp = ShownExp(*stats);
        const std::int64_t tickets = ShownTickets(*stats);
        // Both must be zero or less: with 0 experience and 3 tickets the question is still asked.
        if (exp <= 0 && tickets <= 0) {
            // Nothing to gain: no question, Yes at the next step.
            Engine::WeakRef<ConfirmCashOutPrompt> self(this);
            // Captures a weak reference, as the prompt may be freed before the next frame. Until
            // then _Asking has not been set and no button is connected, so a click cannot answer
            // first.
            Engine::CallNextFrame([self] {
                if (ConfirmCashOutPrompt* p = self.Get()) p->Answer(true);
            });
            return;
        }
        exp_text = NumberFormat::FormatFloat(static_cast<double>(exp), 0);
        tickets_text = NumberFormat::FormatFloat(static_cast<double>(tickets), 0);
    }
    Result = false;
    _Asking = true;
    // Here this blocks only the click on the background; the two buttons answer either way.
    AnswerRequired = opts.answer_required.value_or(false);
    auto* label = GetNode<Engine::RichTextLabel>(TextPath, true);
    auto* yes = GetNode<Engine::Button>(YesPath, true);
    auto* no = GetNode<Engine::Button>(NoPath, true);
    if (label)
        label->SetText("[center]" +
                       Engine::TrFormat(opts.text.value_or(DefaultText), {{"exp", "[color=#f5c542]" + exp_text + "[/color]"},
                                                                           {"tickets", "[color=#7fd4ff]" + tickets_text + "[/color]"}}) +
                       "[/center]");
    if (yes) {
        yes->SetText(opts.yes_text.value_or("UI_BUTTON_YES"));
        yes->Pressed.Connect(this, [this] { Answer(true); });
    }
    if (no) {
        no->SetText(opts.no_text.value_or("UI_BUTTON_NO"));
        no->Pressed.Connect(this, [this] { Answer(false); });
    }
    if (auto* background = GetNode<Engine::Control>("Background", true))
        background->GuiInputSignal.Connect(this, &ConfirmCashOutPrompt::OnBackgroundInput);
    // In touch mode nothing takes the focus by itself.
    const bool touch = GetGui() && GetGui()->IsTouchMode();
    // No takes the focus unless the options ask for Yes, so an early press of the select key does
    // not cash out by default.
    if (Engine::Button* first = opts.default_answer.value_or(false) ? yes : no; first && !touch) first->GrabFocus();
    // Connected after the first focus, so opening the prompt is silent.
    ButtonSounds::PlayChangeOnFocus(this, "Buttons");
}

void ConfirmCashOutPrompt::Answer(bool yes) {
    // A second click or a late deferred call ends here, so the callback and the signal run at most
    // once.
    if (_Answered) return;
    _Answered = true;
    if (yes) Result = true;
    ButtonSounds::PlayUISound(yes ? Sounds::MenuSelectOption : Sounds::MenuCancelOption);
    Hide();
    // Restored before the callback runs, so a dialog opened from the callback saves the right
    // earlier value instead of this prompt's own true.
    Game::IsDialogOpen = _SavedDialogOpen;
    // The node is freed later, not at once, so the members used below are still there while the
    // callback and the signal run.
    QueueFree();
    if (_OnAnswered) _OnAnswered(Result);
    Answered.Emit(Result);
}

void ConfirmCashOutPrompt::OnBackgroundInput(Engine::InputEvent* event) {
    // A null event or one of another type gives null here and is ignored.
    const auto* button = dynamic_cast<const Engine::InputEventMouseButton*>(event);
    if (!button || !button->Pressed || button->ButtonIndex != Engine::MouseButton::Left || AnswerRequired || !_Asking) return;
    // Marked as handled before answering, so the click that closes the prompt does not also reach
    // what lies behind it.
    event->SetHandled();
    Answer(false);
}
