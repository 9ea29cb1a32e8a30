// The cash-out question: a yes/no prompt over the whole screen that tells the player how much
// experience and how many tickets ending the run now brings (the cog-wheel bonus included). The
// pause menu asks it before a cash-out; the main menu asks its overwrite form before a new run
// replaces a saved one (the saved run is then recorded and discarded).
//
// While it is open the shell's dialog flag is set; on closing the earlier value comes back, the
// prompt is freed, the caller's callback runs, then Answered. A run that would bring nothing is
// answered Yes on the next idle step without asking. It reads no key of its own: keyboard and
// controller answer by moving the focus between Yes and No and confirming; a click on the
// backdrop answers No unless an answer is required. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Engine/Core/Signal.h"
#include "Global/GameStats.h"
#include "UI/Dialog/ModalPrompt.h"

namespace Engine {
class Button;
class InputEvent;
class RichTextLabel;
}

class ConfirmCashOutPrompt : public ModalPrompt {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/ConfirmCashOutPrompt";
    static constexpr const char* DefaultText = "CASH_OUT_CONFIRM";
    static constexpr const char* OverwriteText = "OVERWRITE_CONFIRM";

    // The question's options; an unset one takes its default.
    struct Options {
        // Translation key of the question, with the placeholders {exp} and {tickets}.
        // Default "CASH_OUT_CONFIRM".
        std::optional<std::string> text;
        std::optional<std::string> yes_text;       // default "UI_BUTTON_YES"
        std::optional<std::string> no_text;        // default "UI_BUTTON_NO"
        std::optional<bool> default_answer;        // true: Yes has the focus first; default false
        std::optional<bool> answer_required;       // a backdrop click does not answer; default false
        // The node the prompt is attached to; default the shell's main interface layer.
        Engine::Node* parent = nullptr;

        // These options with every unset one taken from `defaults` (a set one wins).
        Options MergedOver(const Options& defaults) const;
    };
    using AnswerCallback = std::function<void(bool)>;
    using PlainCallback = std::function<void()>;

    ConfirmCashOutPrompt();

    // Asks the question about the run in `stats` (copied; null: the figures are unknown and
    // show as "?", and the question is always asked). `on_answered` hears the answer.
    static void Prompt(const GameStats* stats, AnswerCallback on_answered, const Options& opts);
    static void Prompt(const GameStats* stats, PlainCallback on_answered, const Options& opts);
    static void Prompt(const GameStats* stats, AnswerCallback on_answered = nullptr) { Prompt(stats, std::move(on_answered), Options{}); }
    static void Prompt(const GameStats* stats, PlainCallback on_answered) { Prompt(stats, std::move(on_answered), Options{}); }
    // The question before a new run replaces the saved one: the defaults below the caller's
    // options, the text always "OVERWRITE_CONFIRM". Null `stats`: the saved run's statistics
    // could not be read; the question is still asked.
    static void PromptOverwrite(const GameStats* stats, AnswerCallback on_answered, Options opts);
    static void PromptOverwrite(const GameStats* stats, PlainCallback on_answered, Options opts);
    static void PromptOverwrite(const GameStats* stats, AnswerCallback on_answered = nullptr) {
        PromptOverwrite(stats, std::move(on_answered), Options{});
    }
    static void PromptOverwrite(const GameStats* stats, PlainCallback on_answered) {
        PromptOverwrite(stats, std::move(on_answered), Options{});
    }

    // The open cash-out prompt, if any.
    static ConfirmCashOutPrompt* Current();

    // Fills in and focuses the question (or schedules the silent Yes when there is nothing to
    // gain). Called by Prompt once the prompt is in the tree.
    void StartPrompt(const GameStats* stats, const Options& opts);
    // Answers as Yes or No would, once.
    void Answer(bool yes);

    // The figures as the question shows them: experience rounded down (cog wheel applied,
    // saturated at the 64-bit maximum) and tickets (cog wheel applied).
    static std::int64_t ShownExp(const GameStats& stats);
    static std::int64_t ShownTickets(const GameStats& stats);
    // A real experience rounded down to a whole number; NaN, infinity, 2^63 and beyond (which
    // have no 64-bit value) give the 64-bit maximum; below zero gives 0.
    static std::int64_t WholeExp(double exp);

    bool Result = false;
    bool AnswerRequired = false;
    // True once the question is shown (false while it waits for the silent Yes).
    bool IsAsking() const { return _Asking; }

    Engine::Signal<bool> Answered;

private:
    void OnBackgroundInput(Engine::InputEvent* event);

    AnswerCallback _OnAnswered;
    bool _Answered = false;
    bool _Asking = false;
};
